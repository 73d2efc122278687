#pragma once
// The signing engine's status window, recording what it was told: the stages
// in order, the exit pictures, the two error lines.

#include <string>
#include <vector>

#include "driver/engine/jobs/status_view.h"

namespace quon::testing {

class RecordingStatusView final : public IStatusView {
public:
    void setStage(const std::string& utf8) override { stages.push_back(utf8); }
    void setStageVisible(bool visible) override { stageVisible = visible; }
    void showErrors(const std::string& l1, const std::string& l2) override {
        errL1 = l1;
        errL2 = l2;
    }
    void hideErrors() override { errL1.clear(), errL2.clear(); }
    void setExitPicture(int picture) override { pictures.push_back(picture); }
    void setExitEnabled(bool) override {}
    void setDeviceNotice(const std::string& utf8) override { deviceNotice = utf8; }
    void repaint() override {}
    bool saw(const std::string& stage) const {
        for (const auto& s : stages)
            if (s == stage) return true;
        return false;
    }

    std::vector<std::string> stages;
    std::vector<int> pictures;
    std::string errL1, errL2;
    std::string deviceNotice;
    bool stageVisible = true;
};

}  // namespace quon::testing
