#pragma once
// Where the boot-loader byte protocol plugs into the USB worker.

class CFCPipeUSB;
class UsbDeviceManager;

class IUsbBootLoader
{
public:
    virtual ~IUsbBootLoader() = default;

    /** One step on the USB worker thread while boot-loader mode is on; the step talks to the
        unit directly on `pipe`. Returns true while an operation still runs (the worker comes
        back after one pass), false when idle (the worker then sleeps until
        UsbDeviceManager::wakeWorker or setBootLoaderMode is called). */
    virtual bool bootLoaderStep(UsbDeviceManager& manager, CFCPipeUSB& pipe) = 0;
};
