#include "tqService.h"

#include "PThrow.h"

// The base body of an operation a connector service has to give.
#define VLO_SERVICE_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqService::" operation)

tqService::tqService() = default;

tqService::tqService(const char* serviceType, const char* serviceName)
    : _serviceName(serviceName), _serviceType(serviceType) {}

tqService::~tqService() = default;

void tqService::connect(const char*, const char*, const char*, const char*) {
    VLO_SERVICE_NOT_AVAILABLE("connect");
}

void tqService::disconnect() { VLO_SERVICE_NOT_AVAILABLE("disconnect"); }

int tqService::isConnected() { return 0; }

TQString tqService::serviceName() const { return _serviceName; }

TQString tqService::serviceType() const { return _serviceType; }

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

TQHandle* tqService::connection() { VLO_SERVICE_NOT_AVAILABLE("connection"); }

tqExtension* tqService::getExtension(const char*) { VLO_SERVICE_NOT_AVAILABLE("getExtension"); }

void tqService::addExtension(const char*, tqExtension*) { VLO_SERVICE_NOT_AVAILABLE("addExtension"); }

void tqService::removeExtension(const char*) { VLO_SERVICE_NOT_AVAILABLE("removeExtension"); }

TQString* tqService::listExtensionNames(long&) { VLO_SERVICE_NOT_AVAILABLE("listExtensionNames"); }

void tqService::setServiceName(const char* name) { _serviceName = name; }

void tqService::setUserName(const char* name) { _userName = name; }
