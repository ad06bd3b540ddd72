/*
 * Finds commands by name or key and has them run through the application's message queue. Register
 * fills a lower-case name table and per-context key mappings without owning the commands.
 * HandleKey searches the active contexts and posts the command's name; RunCommand later resolves
 * that name and executes. Since only the name travels, a command unregistered in between is simply
 * not found.
 */
#include "runtime/commands/XCommandManager.h"

#include "runtime/XHandler.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace {

std::atomic<XCommandManager*> g_manager{nullptr};

XString Lower(const XString& text)
{
    XString out = text;
    // tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

const XKeyPressMapping* XKeyPressMappingSet::Find(const XKeyDescriptor& key) const
{
    for (const XKeyPressMapping& mapping : mappings_)
        if (mapping.key.keyCode != 0 && mapping.key.Matches(key))
            return &mapping;
    return nullptr;
}

XCommandManager::XCommandManager()
{
    // The exchange succeeds only on an empty slot, so a second manager does not replace the one
    // Get returns.
    XCommandManager* none = nullptr;
    g_manager.compare_exchange_strong(none, this);
}

XCommandManager::~XCommandManager()
{
    // Only the manager in the slot clears it; destroying another one leaves Get unchanged.
    XCommandManager* self = this;
    g_manager.compare_exchange_strong(self, nullptr);
}

XCommandManager* XCommandManager::Get() { return g_manager.load(); }

XStatus XCommandManager::Register(XCommand* command, const XString& contextName, const XString& keyText)
{
    if (command == nullptr)
        return X_FAILURE;
    const XString lowerName = Lower(command->name);
    // Names are compared in lower case, so "Quit" is refused once "quit" is registered.
    if (lowerName.empty() || byName.count(lowerName) != 0)
        return X_FAILURE;
    XKeyDescriptor key;
    XString formatted;
    if (!keyText.empty())
    {
        // A text we cannot read would silently bind some other key: refuse it instead.
        if (!XParseKeyText(keyText, key))
            return X_FAILURE;
        formatted = XFormatKeyText(key);
    }

    // Every refusal lies above this point, so a failed registration leaves the command and the
    // tables unchanged.
    command->context = contextName;
    command->shortcut = formatted;
    command->shortcutDisplay = formatted;
    byName[lowerName] = command;
    commands_.push_back(command);

    const XString lowerContext = Lower(contextName);
    // "global" and "Global" share one context, which keeps the spelling of its first registration.
    // Contexts are searched for keys in the order they were created.
    auto it = contexts_.find(lowerContext);
    if (it == contexts_.end())
    {
        auto context = std::make_unique<CmdContext>();
        context->name = contextName;
        contextOrder.push_back(context.get());
        it = contexts_.emplace(lowerContext, std::move(context)).first;
    }
    if (key.keyCode != 0)
    {
        XKeyPressMapping mapping;
        mapping.command = command;
        // The label is a snapshot: one that changes later, such as "Undo Paste", is not updated in
        // the mapping.
        mapping.label = command->Label();
        mapping.keyText = formatted;
        mapping.contextName = contextName;
        mapping.key = key;
        it->second->keys.Add(mapping);
    }
    return X_OK;
}

void XCommandManager::Unregister(XCommand* command)
{
    if (command == nullptr)
        return;
    auto named = byName.find(Lower(command->name));
    // The pointer is compared too, so unregistering a command refused as a duplicate does not
    // remove the one that holds the name.
    if (named != byName.end() && named->second == command)
        byName.erase(named);
    commands_.erase(std::remove(commands_.begin(), commands_.end(), command), commands_.end());
    for (CmdContext* context : contextOrder)
    {
        XKeyPressMappingSet rebuilt;
        for (const XKeyPressMapping& mapping : context->keys.Mappings())
            if (mapping.command != command)
                rebuilt.Add(mapping);
        context->keys = rebuilt;
    }
}

XCommand* XCommandManager::FindCommand(const XString& name) const
{
    auto it = byName.find(Lower(name));
    return it == byName.end() ? nullptr : it->second;
}

CmdContext* XCommandManager::FindContext(const XString& name) const
{
    auto it = contexts_.find(Lower(name));
    return it == contexts_.end() ? nullptr : it->second.get();
}

bool XCommandManager::HandleKey(int32_t keyCode, uint32_t flags)
{
    if ((flags & X_KEY_RELEASE) != 0 || keyCode == 0)
        return false;
    const XKeyDescriptor key{keyCode, XNormaliseKeyModifiers(flags)};
    for (CmdContext* context : contextOrder)
    {
        if (!context->active)
            continue;
        // The first active context with a match decides: if posting fails the key counts as
        // unhandled, and later contexts are not tried.
        if (const XKeyPressMapping* mapping = context->keys.Find(key))
            return !XFailed(PostRunCommand(mapping->command->name));
    }
    return false;
}

XStatus XCommandManager::PostRunCommand(const XString& name)
{
    if (application_ == nullptr)
        return X_FAILURE;
    XMessage message(X_RUN_COMMAND);
    message.AddString("commandname", name);
    return application_->PostMessage(&message);
}

bool XCommandManager::RunCommand(XMessage* message, void* mainView)
{
    if (message == nullptr)
        return false;
    // A view already in the message is kept; mainView only fills the gap.
    if (!message->HasItem("pView", X_POINTER_TYPE))
        message->AddPointer("pView", mainView);
    XCommand* command = FindCommand(message->FindString("commandname"));
    // HandleKey does not ask whether a command is enabled, so a key for a disabled one counts as
    // handled there and is dropped here.
    if (command == nullptr || !command->IsEnabled(message))
        return false;
    command->Execute(message);
    return true;
}
