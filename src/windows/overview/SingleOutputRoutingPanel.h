#pragma once
// The routing block of the system overview: which input feeds the output ("A", "B" or both).
// Opens the configuration window.

#include "windows/overview/OverviewBlock.h"

class XPict;

class SingleOutputRoutingPanel : public OverviewBlock
{
public:
    explicit SingleOutputRoutingPanel(int output);
    /** 0: input A, 1: input B, 2: both. */
    XPict* RoutePicture() const { return picture; }

protected:
    void Refresh() override;

private:
    XParam* source = nullptr;
    XPict* picture = nullptr;
};
