#pragma once
// Whether edits are copied between channels right now. Evaluated at every edit, from any thread.

/** The inputs follow each other: false in Full-Edit ("QX1_ZEBL\globalEditMode" 1); otherwise
    true unless "preset\CurrentConfig" is 2, 3 or 4 (a missing parameter counts as 0). */
bool InputsLinked();

/** The master switch of all copying: false only when "QX1\enableChannelLinking" exists and is 0. */
bool ChannelLinkingEnabled();

namespace qx {

/** Holds "QX1\enableChannelLinking" at 0 for its lifetime and then restores the value it found
    (or sets restoreTo when given), so that bulk writes do not spill into linked channels. */
class LinkingSuspension
{
public:
    LinkingSuspension();
    explicit LinkingSuspension(double restoreTo);
    ~LinkingSuspension();
    LinkingSuspension(const LinkingSuspension&) = delete;
    LinkingSuspension& operator=(const LinkingSuspension&) = delete;

private:
    bool present = false;
    double restore = 0.0;
};

} // namespace qx
