/* Clicks or types on an X display through the XTest extension, for the editor's
 * measurement script (answering the connect question like a user would).
 *   qx-xinput click X Y
 *   qx-xinput key KEYSYM-NAME */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    Display* d = XOpenDisplay(NULL);
    if (d == NULL || argc < 3)
        return 1;
    if (strcmp(argv[1], "click") == 0 && argc >= 4)
    {
        XTestFakeMotionEvent(d, -1, atoi(argv[2]), atoi(argv[3]), 0);
        XFlush(d);
        usleep(50000);
        XTestFakeButtonEvent(d, 1, True, 0);
        XFlush(d);
        usleep(50000);
        XTestFakeButtonEvent(d, 1, False, 0);
    }
    else if (strcmp(argv[1], "key") == 0)
    {
        KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[2]));
        XTestFakeKeyEvent(d, code, True, 0);
        XFlush(d);
        usleep(30000);
        XTestFakeKeyEvent(d, code, False, 0);
    }
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}
