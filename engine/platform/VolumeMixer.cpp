/*
 * Converts between a mixer control's own range and whole percent, and changes the volume without
 * losing the balance between channels. Open finds the control and stores its range, and controlId_
 * stays -1 until that has worked, which makes GetVolume and SetVolume answer 0. SetVolume reads
 * the channels before it writes them, to learn their present balance.
 */
#include "engine/platform/VolumeMixer.h"

#include <algorithm>

#include "host/mixer/MasterVolume.h"
#include "host/os/MessageBox.h"

VolumeMixer::VolumeMixer() : VolumeMixer(host::CreateSystemMasterVolume()) {}

VolumeMixer::VolumeMixer(std::unique_ptr<host::MasterVolume> control)
    : control_(std::move(control)) {}

VolumeMixer::~VolumeMixer() = default;

int VolumeMixer::Open() {
    if (controlId_ != -1) return 1;
    if (!control_) return 0;

    // An earlier attempt that failed further down may have left the device open.
    if (!control_->IsDeviceOpen()) {
        int result = control_->OpenDevice();
        if (result == host::MixerNoDevice) {
            host::ShowMessageBox("初期化エラー", "ミキサーデバイスが開けません",
                                 host::BoxButtons::Ok, host::BoxIcon::Error);
            return 0;
        }
        if (result != host::MixerOk) {
            host::ShowMessageBox("初期化エラー", "ミキサーデバイスの情報が取得できません",
                                 host::BoxButtons::Ok, host::BoxIcon::Error);
            return 0;
        }
    }

    host::MasterVolumeInfo info;
    if (!control_->FindControl(info)) return 0;
    // A control without a range cannot be turned into percent (it would divide by zero).
    if (info.maximum <= info.minimum || info.channelCount < 1) return 0;

    channelCount_ = std::min(info.channelCount, MaxChannels);
    minimum_ = info.minimum;
    maximum_ = info.maximum;
    // A negative id becomes 0, because -1 is the mark of a closed mixer.
    controlId_ = info.controlId < 0 ? 0 : info.controlId;
    // An even balance to start with: if the channels are silent at the first SetVolume, they all
    // get the same level, and levelPeak_ is not 0 as a divisor.
    std::fill(std::begin(channelLevels_), std::end(channelLevels_), 1u);
    levelPeak_ = 1;

    std::int32_t percent = 0;
    // Comes after controlId_ is set, since GetVolume refuses to read while it is -1.
    if (GetVolume(percent)) savedVolume_ = percent;
    return 0;
}

int VolumeMixer::GetVolume(std::int32_t& percent) {
    if (controlId_ == -1) return 0;
    std::uint32_t value = 0;
    if (!control_->ReadChannels(&value, 1)) return 0;
    value = std::clamp(value, minimum_, maximum_);
    // Rounded to the nearest whole percent; 64 bits so that a wide range cannot overflow.
    std::uint64_t range = maximum_ - minimum_;
    // In a range of 0 to 65,535 the value 32,768 gives (3,276,800 + 32,767) ÷ 65,535, cut to 50.
    percent =
        static_cast<std::int32_t>((std::uint64_t{value - minimum_} * 100 + range / 2) / range);
    return 1;
}

int VolumeMixer::SetVolume(std::uint32_t percent) {
    if (controlId_ == -1) return 0;
    std::uint32_t values[MaxChannels] = {};
    if (!control_->ReadChannels(values, channelCount_)) return 0;

    std::uint32_t peak = *std::max_element(values, values + channelCount_);
    // Silent channels carry no balance: the one found last stays.
    if (peak != 0) {
        std::copy(values, values + channelCount_, channelLevels_);
        levelPeak_ = peak;
    }

    // Above 100 percent would leave the control's range.
    percent = std::min(percent, 100u);
    std::uint64_t target = std::uint64_t{percent} * (maximum_ - minimum_) / 100 + minimum_;
    // The loudest channel gets the target and the others their share of it. Levels of 40,000 and
    // 20,000 set to 50 percent of 0 to 65,535 become 32,767 and 16,383.
    for (std::int32_t i = 0; i < channelCount_; ++i)
        values[i] = static_cast<std::uint32_t>(target * channelLevels_[i] / levelPeak_);
    return control_->WriteChannels(values, channelCount_) ? 1 : 0;
}

int VolumeMixer::Close() {
    if (control_) control_->CloseDevice();
    // The range and savedVolume_ stay; the next successful Open replaces the range.
    controlId_ = -1;
    return 0;
}

std::int32_t VolumeMixer::GetSavedVolume() {
    return savedVolume_;
}
