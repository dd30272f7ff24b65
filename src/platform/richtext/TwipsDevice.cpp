/*
 * Reports the metrics of a fixed 1440-dots-per-inch layout surface, so one layout unit is one twip
 * and text breaks independently of the output device.
 */
#include "platform/richtext/TwipsDevice.h"

#include <climits>

namespace platform {

TwipsDevice& TwipsDevice::layoutDevice()
{
    static TwipsDevice device;
    return device;
}

int TwipsDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        return 200 * kDotsPerInch;  // as large as any page
    case PdmWidthMM:
    case PdmHeightMM:
        // This is 200 inches in millimetres: 200 × 25.4 = 5080, computed in integers as 200 × 254
        // / 10.
        return 200 * 254 / 10;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDotsPerInch;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    // Any metric not listed above reads as 0.
    return 0;
}

}  // namespace platform
