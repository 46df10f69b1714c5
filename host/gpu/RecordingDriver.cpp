/*
 * Answers format queries by exact match against a settable list and creates recording devices,
 * noting queries and successful creations for later inspection.
 */
#include "host/gpu/RecordingDriver.h"

namespace host::gpu {

bool RecordingDriver::CheckFullScreenFormat(std::int32_t display, std::int32_t backBuffer) {
    checkedFormats.push_back({display, backBuffer});
    for (const FormatPair& pair : fullScreenFormats) {
        if (pair.display == display && pair.backBuffer == backBuffer) return true;
    }
    return false;
}

std::unique_ptr<Device> RecordingDriver::CreateDevice(Window*, const PresentParameters& parameters,
                                                      bool reference) {
    if (reference ? failReference : failDevice) return nullptr;
    auto device = std::make_unique<RecordingDevice>(parameters);
    ++devicesCreated;
    lastWasReference = reference;
    // Not an owning pointer: it dangles once the caller destroys the returned device.
    lastDevice = device.get();
    return device;
}

}  // namespace host::gpu
