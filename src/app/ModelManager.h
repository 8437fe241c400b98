#pragma once

#include <memory>

// The process-wide preferences object: the self-draw halving option lives here
// between the counter screen's load and the settings screen's switch.
class ModelManager {
public:
    // The one instance, made on first use; safe from any thread.
    static ModelManager& sharedWrapper();

    bool isDivideChiMoScoreBy2() const { return m_isDivideChiMoScoreBy2 != 0; }
    void setIsDivideChiMoScoreBy2(bool value) { m_isDivideChiMoScoreBy2 = value ? 1 : 0; }

    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

private:
    ModelManager() = default;

    int m_isDivideChiMoScoreBy2 = 0;
};
