#include "params/tables/AmplifierTable.h"

namespace qx {
namespace {

// Generic sensitivity settings rather than named models: the offset is the sensitivity in dBu
// (0 dBu = 0.7746 V) times 100, so the threshold follows the level that drives the amplifier
// to full power. The last row is left empty on purpose.
const AmplifierRow kAmplifiers[kAmplifierRowCount] = {
    {-380, "0.5V"},        {-222, "0.6V"},         {-88, "0.7V"},
    {0, "0.775V 0dBu"},    {28, "0.8V"},           {130, "0.9V"},
    {222, "1.0V"},         {400, "1.23V +4dBu"},   {514, "1.4V"},
    {574, "1.5V"},         {600, "1.55V +6dBu"},   {630, "1.6V"},
    {708, "1.75V"},        {732, "1.8V"},          {824, "2.0V"},
    {907, "2.2V"},         {1000, "2.45V +10dBu"}, {1018, "2.5V"},
    {1101, "2.75V"},       {1116, "2.8V"},         {1176, "3.0V"},
    {1200, "3.1V +12dBu"}, {1310, "3.5V"},         {1400, "3.9V +14dBu"},
    {1426, "4.0V"},        {1509, "4.4V"},         {1600, "4.9V +16dBu"},
    {1620, "5.0V"},        {1703, "5.5V"},         {1800, "6.2V +18dBu"},
    {1912, "7.0V"},        {2000, "7.75V +20dBu"}, {0, ""},
};

} // namespace

const AmplifierRow* AmplifierAt(int index)
{
    if (index < 0 || index >= kAmplifierRowCount)
        return nullptr;
    return &kAmplifiers[index];
}

int32_t AmplifierOffset(int index)
{
    const AmplifierRow* row = AmplifierAt(index);
    return row != nullptr ? row->offset : 0;
}

const char* AmplifierName(int index)
{
    const AmplifierRow* row = AmplifierAt(index);
    return row != nullptr ? row->name : "---";
}

} // namespace qx
