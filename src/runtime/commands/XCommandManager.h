#pragma once
// The process-wide table of commands: contexts in registration order, each with the keys
// mapped to its commands, and every command by lower-case name. Commands are owned by whoever
// created them; the manager only refers to them. Used on the GUI thread.

#include "runtime/XTypes.h"
#include "runtime/commands/XCommand.h"
#include "runtime/commands/XKeyText.h"

#include <map>
#include <memory>

class XHandler;
class XMessage;

/** One key mapped to one command in a context. */
struct XKeyPressMapping
{
    XCommand* command = nullptr;
    XString label;
    XString keyText; // the formatted key text
    XString contextName;
    XKeyDescriptor key;
    int32_t value = 0;
    uint8_t flags = 0; // three flag bits, unused by this program
};

/** The keys of one context, searched in the order they were added. */
class XKeyPressMappingSet
{
public:
    void Add(const XKeyPressMapping& mapping) { mappings_.push_back(mapping); }
    /** The first mapping for that key, or null. */
    const XKeyPressMapping* Find(const XKeyDescriptor& key) const;
    const XList<XKeyPressMapping>& Mappings() const { return mappings_; }

private:
    XList<XKeyPressMapping> mappings_;
};

/** A command context: a name, an active flag and its key mappings. */
struct CmdContext
{
    XString name;
    bool active = true;
    XKeyPressMappingSet keys;
};

class XCommandManager
{
public:
    /** The first manager created becomes the process-wide one. */
    XCommandManager();
    ~XCommandManager();
    XCommandManager(const XCommandManager&) = delete;
    XCommandManager& operator=(const XCommandManager&) = delete;

    /** The process-wide manager, or null. */
    static XCommandManager* Get();

    /** The handler that X_RUN_COMMAND and the quit request are posted to (the application). */
    void SetApplication(XHandler* application) { application_ = application; }
    XHandler* Application() const { return application_; }

    /** Registers a command in a context with a shortcut (empty: none). X_FAILURE, and nothing
        registered, for a null command, a name already taken or a key text that does not parse. */
    XStatus Register(XCommand* command, const XString& contextName, const XString& keyText);
    /** Forgets a command (its owner is about to delete it). */
    void Unregister(XCommand* command);
    /** By name, compared without case; null when none. */
    XCommand* FindCommand(const XString& name) const;

    CmdContext* FindContext(const XString& name) const;
    const XList<CmdContext*>& Contexts() const { return contextOrder; }
    const XList<XCommand*>& Commands() const { return commands_; }

    /** A key press from the main window: the first active context (in registration order)
        that maps the key has its command run through X_RUN_COMMAND. False for a release, an
        unmapped key or no application to post to. */
    bool HandleKey(int32_t keyCode, uint32_t flags);

    /** Posts X_RUN_COMMAND with "commandname" to the application; X_FAILURE without one. */
    XStatus PostRunCommand(const XString& name);

    /** The application's side of X_RUN_COMMAND: adds the pointer item "pView" = mainView when
        missing, finds the command and runs it when enabled. False when nothing ran. */
    bool RunCommand(XMessage* message, void* mainView);

private:
    std::map<XString, std::unique_ptr<CmdContext>> contexts_; // by lower-case name
    XList<CmdContext*> contextOrder;
    XList<XCommand*> commands_;
    std::map<XString, XCommand*> byName; // lower-case name
    XHandler* application_ = nullptr;
};
