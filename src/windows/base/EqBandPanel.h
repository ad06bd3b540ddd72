#pragma once
// Base of the parametric band panels below the EQ graphs: the band header that selects the
// band, TYPE, GAIN (shelf and peaking types) or RESP / Q (pass types at "12 dB/oct"), SLOPE
// (shelf and pass types) or RESP / Q (peaking), the frequency, and BYPASS. An edit of one of
// the band's parameters moves the focus to the band. The panels differ in size, pictures and
// fonts: each draws its own captions, fields and drop-downs.

#include "gui/XView.h"

#include <functional>

namespace qx {
enum class BandField;
}

class SpinBox;
class XParamGroup;
class XButton;
class XComboBox;
class XText;

class EqBandPanel : public XView
{
public:
    ~EqBandPanel() override;

    int Band() const { return band; }
    XButton* Header() const { return header; }
    XComboBox* TypeBox() const { return type; }
    SpinBox* GainBox() const { return gain; }
    XComboBox* SlopeBox() const { return slope; }
    SpinBox* FreqBox() const { return freq; }
    /** The Q field of the peaking type, and the one of the pass types at 12 dB/oct. */
    SpinBox* QBox() const { return q; }
    SpinBox* PassQBox() const { return passQ; }
    XButton* BypassButton() const { return bypass; }

    /** An edit of one of the band's parameters selects the band. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    /** The band's parameters. */
    struct Fields
    {
        XParam* type = nullptr;
        XParam* gain = nullptr;
        XParam* freq = nullptr;
        XParam* q = nullptr;
        XParam* slope = nullptr;
        XParam* bypass = nullptr;
    };

    /** The band's parameters in group, their ids given by idOf. */
    static Fields FindFields(XParamGroup& group, const std::function<int32_t(qx::BandField)>& idOf);

    /** focus: the parameter holding the band in focus (may be null). */
    EqBandPanel(const XString& name, int band, XParam* focus);

    /** The four rows of captions and controls (row 0: type ... row 3: frequency), shown by
        the band's type and passSlope; called by the panel's constructor. */
    void AddRows(const Fields& fields, XParam* passSlope, const char* freqCaption);
    /** Watches the band's parameters for edits. */
    void WatchBand(const Fields& fields);

    virtual XText* Caption(const char* text, int row) = 0;
    virtual SpinBox* Spin(const char* name, XParam* param, int row) = 0;
    virtual XComboBox* Drop(const char* name, XParam* param, int row) = 0;

    XButton* header = nullptr;
    XButton* bypass = nullptr;

private:
    int band;
    XParam* focus = nullptr;
    XList<XParam*> bandParams;
    XComboBox* type = nullptr;
    SpinBox* gain = nullptr;
    XComboBox* slope = nullptr;
    SpinBox* freq = nullptr;
    SpinBox* q = nullptr;
    SpinBox* passQ = nullptr;
};
