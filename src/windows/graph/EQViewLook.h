#pragma once
// The seventeen style properties of an EQ graph (names as registered on XEQView), with
// their defaults.

#include "runtime/XGeometry.h"

#include <cstdint>

struct EQViewLook
{
    /** "DrawCurveShading": fill the area under the curve. */
    bool drawCurveShading = false;
    /** "CrossOverMode": shade each pair of bands as one output's crossover. */
    bool crossOverMode = false;
    /** "ShadingColor1" ... "ShadingColor6": the fill; in crossover mode one per pair. */
    XRGB shadingColor[6] = {{80, 240, 120, 80},  {220, 240, 220, 80}, {180, 80, 220, 80},
                            {110, 110, 250, 80}, {80, 130, 250, 80},  {40, 160, 120, 80}};
    /** "BallColor": ball fill when no ball image is set. */
    XRGB ballColor{255, 0, 0, 255};
    /** "FocusBallColor": the ball of the highlighted band. */
    XRGB focusBallColor{255, 0, 0, 255};
    /** "BallRadius": in pixels, without a ball image; 0 hides the balls. */
    uint32_t ballRadius = 7;
    /** "ActiveBallRadius": stored only. */
    uint32_t activeBallRadius = 7;
    /** "EQCurveColor": the curve while the graph is enabled. */
    XRGB curveColor{0, 0, 255, 255};
    /** "EQCurveShadeColor": the curve while the graph is disabled. */
    XRGB curveShadeColor{80, 82, 83, 255};
    /** "CenterLineColor": the 0 dB line. */
    XRGB centerLineColor{80, 82, 83, 255};
    /** "DraggedCurveColor": the dragged band's own curve. */
    XRGB draggedCurveColor{255, 255, 255, 255};
    /** "LineWidth": pen width of the curve. */
    uint32_t lineWidth = 1;
};
