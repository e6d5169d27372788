#pragma once

#include "RegistryHive.h"

#include <QString>

#include <functional>

namespace platform {

// The hive file. Reads take the whole file at once, so they see one complete
// version; a write re-reads the file under an exclusive lock on
// "<hive>.lock", applies its one change and replaces the file atomically,
// keeping what another program wrote meanwhile. Failures raise RegistryError.
class RegistryStore {
public:
    explicit RegistryStore(QString hivePath);

    // A missing or broken hive reads as empty.
    RegistryHive read() const;
    // A broken hive is first kept aside as "<hive>.bad".
    void update(const std::function<void(RegistryHive &)> &change) const;

private:
    QString hivePath_;
};

}  // namespace platform
