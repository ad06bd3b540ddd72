/*
 * Composes the contact closure window from panels laid over one background view. The two parameter
 * holders are created with the window, so they follow their bit fields before there are controls.
 * Build then passes their parameters to the rows and the master/slave panel, which bind to them
 * directly.
 */
#include "windows/contact/ContactClosureWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XText.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinnedParts.h"
#include "windows/contact/ContactRow.h"
#include "windows/contact/ContactStates.h"
#include "windows/contact/MasterSlavePanel.h"
#include "windows/contact/RemotePortPanel.h"
#include "windows/contact/SlaveChannels.h"

ContactClosureWindow::ContactClosureWindow()
    : SubWindow(kTitle, "RS232Configuration\\RS232ConfiguarionBg.png"), states(std::make_unique<ContactStates>()),
      slaves(std::make_unique<SlaveChannels>())
{
}

ContactClosureWindow::~ContactClosureWindow() = default;

void ContactClosureWindow::Build()
{
    XView& area = *Background();
    const auto bounds = area.getLocalBounds();
    remotePort = new RemotePortPanel(bounds);
    area.AddChildView(remotePort);
    for (int i = 0; i < kContactCount; ++i)
    {
        // Each row gets the whole window area and finds its own height from the index, so i is
        // both the vertical slot and the contact number.
        rows[i] = new ContactRow(bounds, i, states->State(i));
        area.AddChildView(rows[i]);
    }
    masterSlave = new MasterSlavePanel(bounds, *slaves);
    area.AddChildView(masterSlave);

    compareMode = qx::win::AddCaption(area, "Compare Mode", {8, 10, 464, 18}, "dialogLabel", {178, 178, 178, 255},
                                      X_JUSTIFY_CENTER);
    compareMode->setName("Compare Mode");
    compareMode->SetShowParam(GetAppParam(qx::AppId::lockUIForEditCompare), 0);
}
