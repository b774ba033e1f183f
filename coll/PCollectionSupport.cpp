#include "PCollectionSupport.h"

#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQPid.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreExt.h"
#include "tqIterator.h"
#include "tqXDO.h"

namespace pcoll {

tqDataObjectBase* objectOf(const TQAny& element) {
    if (element.typeCode() != TQAny::tc_dobase) return nullptr;
    return static_cast<tqDataObjectBase*>(element.value());
}

tqDataObjectBase* identity(tqDataObjectBase* object) {
    if (object == nullptr || object->protocol() != 13) return object;
    TQDDO* side = dynamic_cast<TQDDO*>(object);
    return side ? static_cast<tqDataObjectBase*>(side) : object;
}

TQString pidText(tqDataObjectBase* object) {
    if (object == nullptr) return TQString();
    if (tqDataObject* data = dynamic_cast<tqDataObject*>(object)) {
        const TQPid* pid = data->getPidObject();
        return pid ? const_cast<TQPid*>(pid)->pidString() : TQString();
    }
    if (tqXDO* content = dynamic_cast<tqXDO*>(object)) {
        const TQPid* pid = content->getPidObject();
        return pid ? const_cast<TQPid*>(pid)->pidString() : TQString();
    }
    return TQString();
}

namespace {

template <class T>
void _copyIdentity(T& copy, TQDDOBase& from) {
    copy.setPidObject(from.getPidObject());
    for (unsigned short id = 1; id <= from.propertyCount(); ++id)
        copy.addProperty(from.getPropertyName(id), from.getProperty(id));
}

}  // namespace

tqDataObjectBase* skeletonOf(tqDataObjectBase* object) {
    if (object == nullptr) return nullptr;
    switch (object->protocol()) {
        case 12:
        case 13: {
            tqXDO* content = dynamic_cast<tqXDO*>(object);
            if (content == nullptr) return nullptr;
            tqXDO* copy = content->cloneSkeleton();
            if (copy == nullptr) return nullptr;
            if (object->protocol() == 13) {
                if (TQDDO* side = dynamic_cast<TQDDO*>(copy)) return side;
            }
            return copy;
        }
        case 5: {
            TQDDO* from = dynamic_cast<TQDDO*>(object);
            if (from == nullptr) return nullptr;
            auto copy = std::make_unique<TQDDO>(from->getDatastore(), "", 10);
            _copyIdentity(*copy, *from);
            return copy.release();
        }
        case 1: {
            TQDDOBase* from = dynamic_cast<TQDDOBase*>(object);
            if (from == nullptr) return nullptr;
            auto copy = std::make_unique<TQDDOBase>(static_cast<unsigned short>(10));
            _copyIdentity(*copy, *from);
            return copy.release();
        }
        default:
            return nullptr;
    }
}

void destroyDataObject(void* object) { delete static_cast<tqDataObjectBase*>(object); }

void deleteDataObjects(tqCollection& collection) {
    std::unique_ptr<tqIterator> it(collection.createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        if (element == nullptr) continue;
        if (tqDataObjectBase* object = objectOf(*element)) {
            delete object;
            element->setNull();
        }
    }
}

int holds(tqCollection& collection, tqDataObjectBase* object) {
    if (object == nullptr) return 0;
    tqDataObjectBase* wanted = identity(object);
    std::unique_ptr<tqIterator> it(collection.createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        if (element && identity(objectOf(*element)) == wanted) return 1;
    }
    return 0;
}

tqDatastoreExt* extensionFor(tqDatastore* datastore, const char* function, const char* location, const char* file,
                             unsigned long line) {
    tqDatastoreExt* extension = dynamic_cast<tqDatastoreExt*>(datastore->getExtension("DATASTORE_EXTENSION"));
    if (extension == nullptr || extension->isSupported(function) == 0)
        vloRaiseCore<TQUsageError>(459, location, file, line, "");
    return extension;
}

int holdsCollection(TQDDOBase* item, const char* name, tqCollection* collection) {
    unsigned short id = item->dataId(name);
    if (id == 0) return 0;
    TQAny value = item->getData(id);
    return value.typeCode() == TQAny::tc_collection && value.value() == static_cast<void*>(collection) ? 1 : 0;
}

TQString address(const void* pointer) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(pointer))); }

}  // namespace pcoll
