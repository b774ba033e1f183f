/*
 * Keeps a service's name, type and user name and derives its id from them. The connection and
 * extension operations end in error 341 unless a connector overrides them, while isConnected
 * simply answers 0.
 */
#include "tqService.h"

#include "PThrow.h"

tqService::tqService() = default;

tqService::tqService(const char* serviceType, const char* serviceName)
    : _serviceName(serviceName), _serviceType(serviceType) {}

tqService::~tqService() = default;

void tqService::connect(const char*, const char*, const char*, const char*) {
    throwUsageError(341, "tqService::connect");
}

void tqService::disconnect() { throwUsageError(341, "tqService::disconnect"); }

int tqService::isConnected() { return 0; }

TQString tqService::serviceName() const { return _serviceName; }

TQString tqService::serviceType() const { return _serviceType; }

// Built anew on each call, so setServiceName changes the next id. With the empty category of this
// class, type "T" and name "N" it gives ":T:N"; the leading colon stays.
TQString tqService::serviceId() const {
    TQString id = serviceCategory();
    id += ":";
    id += serviceType();
    id += ":";
    id += serviceName();
    return id;
}

TQString tqService::serviceCategory() const { return TQString(); }

TQString tqService::userName() const { return _userName; }

// throwUsageError does not come back, which is why no value is returned here.
TQHandle* tqService::connection() { throwUsageError(341, "tqService::connection"); }

tqExtension* tqService::getExtension(const char*) { throwUsageError(341, "tqService::getExtension"); }

void tqService::addExtension(const char*, tqExtension*) { throwUsageError(341, "tqService::addExtension"); }

void tqService::removeExtension(const char*) { throwUsageError(341, "tqService::removeExtension"); }

TQString* tqService::listExtensionNames(long&) { throwUsageError(341, "tqService::listExtensionNames"); }

void tqService::setServiceName(const char* name) { _serviceName = name; }

void tqService::setUserName(const char* name) { _userName = name; }
