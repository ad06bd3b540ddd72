#pragma once
// What a connection hands every accepted packet to (the dispatcher derives from it).

class HVMsgBuf;

class HVRPCMessageHandler
{
public:
    virtual ~HVRPCMessageHandler() = default;
    /** One packet, positioned at offset 8 (the kind byte). Runs on the connection's receive
        thread. */
    virtual void dispatch(HVMsgBuf& stream) = 0;
};
