#pragma once
// The thirteen editor windows, created hidden at start-up; each builds its content on its
// first showing.

#include "windows/config/ConfigWindow.h"
#include "windows/overview/SystemOverviewWindow.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/inputgeq/MasterGraphicEqWindow.h"
#include "windows/delay/InputDelayWindow.h"
#include "windows/crossover/CrossOverWindow.h"
#include "windows/outputeq/ChannelEqWindow.h"
#include "windows/delay/ChannelDelayWindow.h"
#include "windows/levels/OutputLevelsWindow.h"
#include "windows/freqresp/FreqResponseWindow.h"
#include "windows/frontpanel/FrontPanelWindow.h"
#include "windows/presets/PresetsWindow.h"
#include "windows/contact/ContactClosureWindow.h"
