#pragma once
// The analytics logger: the single entry point through which game code sends named events.
// It drops every event until the dependency check has switched it on.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace bw {

class FirebaseAnalyticsHandler : public Component {
  public:
    static inline std::shared_ptr<FirebaseAnalyticsHandler> Instance;
    bool isInitialized = false;

    void awake() override;
    void LogFirebaseEvent(const std::string& eventName);
    void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                          const std::string& parameterValue);
    void LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                                const std::vector<std::string>& parameterName,
                                const std::vector<std::string>& parameterValue);
    void InitializeFirebase_Analytics();
    void PrintStatus(const std::string& _string, bool errorLog = false) const;

    static void reflect(ClassBuilder<FirebaseAnalyticsHandler>& c);
};

}  // namespace bw
