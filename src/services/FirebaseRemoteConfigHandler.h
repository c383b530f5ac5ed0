#pragma once
// The remote configuration store: hands the ad-unit defaults to the backend's remote
// configuration, fetches the server's values once at launch, activates them and tells its
// listeners. Also reads single keys, registering a default (and fetching) for unknown ones.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/RemoteConfig.h"
#include "platform/core/Registry.h"

namespace bw {

// A plain multicast list of parameterless operations, changed and raised on the main thread.
class Notification {
  public:
    int subscribe(std::function<void()> fn);
    void unsubscribe(int id);
    bool hasListeners() const { return !listeners_.empty(); }
    void raise() const;
    void clear() { listeners_.clear(); }

  private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_ = 1;
};

class FirebaseRemoteConfigHandler : public Component {
  public:
    enum class Type { String = 0, Number = 1, Bool = 2 };
    struct remoteData {
        std::string key;
        std::string value;
        std::string defaultvalue;
        Type valueType = Type::String;
        static void reflect(RecordBuilder<remoteData>& r);
    };

    static inline std::shared_ptr<FirebaseRemoteConfigHandler> Instance;
    static inline Notification RemoteConfigUpdated;
    static inline Notification RemoteConfigureFailed;

    std::vector<remoteData> RemoteData;
    std::map<std::string, DefaultValue> dict;
    bool initialized = false;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void CheckInitilization();
    void InitializeFirebase_RemoteConfig(const std::map<std::string, DefaultValue>& dictionary);
    std::string AddOrUpdateKey(const std::string& key, const std::string& value,
                               const DefaultValue& defaultValue);
    double AddOrUpdateKey_Number(const std::string& key, double value, double defaultValue);
    bool AddOrUpdateKey_Bool(const std::string& key, bool value, bool defaultValue);
    void LoadManual_RemoteData();

    static void FetchDataAsync();
    static void FetchComplete(const TaskResult& task);
    static void PrintStatus(const std::string& _string, bool errorLog = false);

    static void reflect(ClassBuilder<FirebaseRemoteConfigHandler>& c);

  private:
    // Registers key -> default, fetches, and activates when the fetch succeeded.
    static void registerAndFetch(const std::string& key, const DefaultValue& defaultValue);
    void warnUnaskedKeys();
    int subscription_ = 0;
    std::set<std::string> askedKeys_;   // launch defaults and every key read through this store
    std::set<std::string> warnedKeys_;  // each unasked key is reported once
};

}  // namespace bw
