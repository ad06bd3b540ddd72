/*
 * Builds two spin boxes and two radio buttons and hands back plain pointers to them. The buttons
 * share one parameter: each stands for its match value, and the same value decides which box
 * shows, so no code here has to switch the boxes. Each box is bound to a temperature parameter of
 * its own, and nothing is converted between the two here.
 */
#include "windows/delay/TemperatureControls.h"

#include "gui/controls/XButton.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SpinBox.h"
#include "windows/base/SpinLook.h"
#include "windows/base/WindowWidgets.h"

namespace {
constexpr int kTop = 14;
constexpr int kRadioY = 19;
constexpr int kCelsiusRadioX = 692;
constexpr int kFahrenheitRadioX = 745;
// "global\TempUnits": 0 Fahrenheit, 1 Celsius.
constexpr int kFahrenheit = 0;
// Both numbers serve SetShowParam as well as SetMatchValue, so a radio button and its spin box
// stay paired.
constexpr int kCelsius = 1;

const qx::win::SpinLook kTemperatureLook = {"widget\\SpinnerTextFieldMediumNarrow.png",
                                            "widget\\SpinnerLarge.png",
                                            "widget\\SpinnerLargeUp.png",
                                            "widget\\SpinnerLargeDown.png",
                                            "small",
                                            "widgetBack",
                                            "windowLabel"};
} // namespace

TemperatureControls TemperatureControls::Add(XView& parent, int spinX)
{
    TemperatureControls t;
    XParam* units = GetAppParam(qx::AppId::TempUnits);
    t.celsius =
        qx::win::AddSpinBox(parent, "TempCelsius", kTemperatureLook, GetAppParam(qx::AppId::TempCelcuis), spinX, kTop);
    t.celsius->SetShowParam(units, kCelsius);

    // The box takes the same spinX and kTop as the Celsius one. The overlap works because units
    // holds one value at a time, which matches one of the two.
    t.fahrenheit = qx::win::AddSpinBox(parent, "TempFahrenheit", kTemperatureLook,
                                       GetAppParam(qx::AppId::TempFarenheit), spinX, kTop);
    t.fahrenheit->SetShowParam(units, kFahrenheit);

    t.celsiusRadio = qx::win::AddImageButton(parent, "CelsiusRadio", "widget\\RadioUnchecked2.png",
                                             "widget\\RadioChecked2.png", units, kCelsiusRadioX, kRadioY);
    t.celsiusRadio->SetMatchValue(kCelsius);
    t.celsiusRadio->setTooltip("Celsius");
    t.fahrenheitRadio = qx::win::AddImageButton(parent, "FahrenheitRadio", "widget\\RadioUnchecked2.png",
                                                "widget\\RadioChecked2.png", units, kFahrenheitRadioX, kRadioY);
    t.fahrenheitRadio->SetMatchValue(kFahrenheit);
    t.fahrenheitRadio->setTooltip("Fahrenheit");
    return t;
}
