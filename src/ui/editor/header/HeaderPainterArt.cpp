#include "ui/editor/header/HeaderPainter.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The wordmark: a 2172 x 724 vector document. Its colour roles: the background plate (#000A1D, the first path,
// removed before drawing), the letters (#FDFDFD, the header's text colour) and the accent (#62D230, the theme's
// note colours). The letters run from x 144 to 2032 and are centred on y 338.5.
const char* HeaderPainter::getWordmarkSvg() noexcept
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2172\" height=\"724\" viewBox=\"0 0 2172 724\">"
           "<path fill=\"#000A1D\" d=\"M0 0 H2172 V724 H0 Z\"/>"
           "<path fill=\"#62D230\" fill-rule=\"evenodd\" d=\"M144 188 L194 188 L254 414 L314 188 L364 188 L280 488 L228 488 Z\"/>"
           "<path fill=\"#FDFDFD\" fill-rule=\"evenodd\" d=\"M422 188 H632 V232 H466 V316 H602 V360 H466 V444 H632 V488 H422 Z\"/>"
           "<path fill=\"#FDFDFD\" fill-rule=\"evenodd\" d=\"M700 188 H744 V444 H900 V488 H700 Z\"/>"
           "<path fill=\"#FDFDFD\" fill-rule=\"evenodd\" d=\"M978 188 H1026 L1088 330 L1150 188 H1198 V488 H1154 V290 L1102 410 H1074 L1022 290 V488 H978 Z\"/>"
           "<path fill=\"#FDFDFD\" fill-rule=\"evenodd\" d=\"M1306 188 H1426 L1476 238 V438 L1426 488 H1306 L1256 438 V238 Z M1322 232 L1300 254 V422 L1322 444 H1410 L1432 422 V254 L1410 232 Z\"/>"
           "<path fill=\"#FDFDFD\" fill-rule=\"evenodd\" d=\"M1534 188 H1704 L1754 238 V300 L1704 350 H1654 L1754 488 H1700 L1604 350 H1578 V488 H1534 Z M1578 232 V306 H1688 L1710 284 V254 L1688 232 Z\"/>"
           "<path fill=\"#FDFDFD\" fill-rule=\"evenodd\" d=\"M1896 188 H1948 L2032 488 H1982 L1962 416 H1882 L1862 488 H1812 Z M1922 262 L1894 372 H1950 Z\"/>"
           "</svg>";
}

// The monogram: two paths in the square (207.87, 247.87) to (1027.93, 1067.93); the first is drawn in the header's
// text colour, the second in the note gradient.
const char* HeaderPainter::getMonogramPathData (int index) noexcept
{
    if (index == 0)
        return "M207.87 247.87 L397.87 247.87 L617.9 833 L617.9 1067.93 L527.9 1067.93 Z";

    return "M1027.93 247.87 L837.93 247.87 L617.9 833 L617.9 1067.93 L707.9 1067.93 Z";
}

} // namespace velmora::ui
