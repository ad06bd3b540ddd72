#pragma once
// The "Contact Closure" window: the state of the unit's eight contact-closure inputs and the
// preset each recalls, the use of the remote port, and the master/slave settings.
//
// The contact states and the slave channels follow the unit from start-up; the controls are
// built on the first showing.

#include "windows/base/SubWindow.h"

#include <memory>

class ContactRow;
class ContactStates;
class MasterSlavePanel;
class RemotePortPanel;
class SlaveChannels;
class XText;

class ContactClosureWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Contact Closure";
    static constexpr int kContactCount = 8;

    ContactClosureWindow();
    ~ContactClosureWindow() override;

    ContactStates& States() const { return *states; }
    SlaveChannels& Slaves() const { return *slaves; }
    RemotePortPanel* RemotePort() const { return remotePort; }
    ContactRow* Row(int contact) const { return rows[contact]; }
    MasterSlavePanel* MasterSlave() const { return masterSlave; }
    XText* CompareModeText() const { return compareMode; }

protected:
    void Build() override;

private:
    std::unique_ptr<ContactStates> states;
    std::unique_ptr<SlaveChannels> slaves;
    RemotePortPanel* remotePort = nullptr;
    ContactRow* rows[kContactCount] = {};
    MasterSlavePanel* masterSlave = nullptr;
    XText* compareMode = nullptr;
};
