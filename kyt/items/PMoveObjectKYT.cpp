#include "PMoveObjectKYT.h"

#include <memory>

#include "PClsEnvKYT.h"
#include "PCoreStatics.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "TQXDOClassificationDefKYT.h"

namespace {

const char* const kFile = "PMoveObjectKYT";
const char* const kMove = "PMoveObjectKYT::moveObject";

[[noreturn]] void refuse(unsigned long id, const TQString& insert, const char* fn = kMove) {
    TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(id));
    if (insert.length() > 0) text += TQString(" [") + insert + "]";
    vloRaise<TQUsageError>(text, id, PThrowSite{kFile, fn, __LINE__});
}

[[noreturn]] void refuse303(const char* appended = "") {
    vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + appended, 303, PThrowSite{kFile, kMove, __LINE__});
}

TQPidKYT* pidOf(tqDataObject* ddo) {
    const TQPid* pid = ddo != nullptr ? ddo->getPidObject() : nullptr;
    return pid != nullptr ? dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(pid)) : nullptr;
}

// Blanks cut at both ends, ASCII letters upper-cased.
TQString folded(TQString name) {
    name.strip();
    return name.upperCase();
}

struct Kind {
    short classification = 0;
    short versionControl = 0;
    long xdoClassId = 0;
};

Kind kindOf(TQComponentTypeDefKYT* def) {
    Kind kind;
    if (def->isView()) {
        auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(def);
        if (view == nullptr) refuse(4020, "");
        kind = {view->getClassification(), view->getVersionControl(), view->getXDOClassID()};
    } else {
        auto* type = dynamic_cast<TQItemTypeDefKYT*>(def);
        if (type == nullptr) refuse(4020, "");
        kind = {type->getClassification(), type->getVersionControl(), type->getXDOClassID()};
    }
    return kind;
}

}  // namespace

PMoveObjectKYT::PMoveObjectKYT() : _log(PLogManagerKYT::makeLogManager("PMoveObjectKYT")) {}

PMoveObjectKYT::PMoveObjectKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : tqAbstractItemCRUDKYT(ds, tx), _log(PLogManagerKYT::makeLogManager("PMoveObjectKYT", ds)) {}

PMoveObjectKYT::~PMoveObjectKYT() { PLogManagerKYT::releaseLogManager(_log); }

void PMoveObjectKYT::moveObject(tqDataObject* srcDDO, tqDataObject* destDDO, TQString destItemTypeName, long options,
                                int isSecondMethod) {
    const TQString args = TQString("tqDataObject *destDDO, TQString destItemTypeName = ") + destItemTypeName +
                          ", long options = " + TQString(options) + ", TQBoolean isSecondMethod = " +
                          TQString(static_cast<long>(isSecondMethod));
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" + PMoveObjectKYT::moveObject(tqDataObject *srcDDO, ") + args + ") - Enter");
    if (srcDDO == nullptr) refuse303();
    if (isSecondMethod && destDDO == nullptr) refuse303();
    if (!isSecondMethod && destItemTypeName.length() == 0) refuse303();
    // A DDO without our pid is no item that can move.
    TQPidKYT* srcPid = pidOf(srcDDO);
    if (srcPid == nullptr || (isSecondMethod && pidOf(destDDO) == nullptr)) refuse303();
    auto* source = dynamic_cast<TQDDO*>(srcDDO);
    if (source == nullptr || (isSecondMethod && dynamic_cast<TQDDO*>(destDDO) == nullptr)) refuse303();

    // A worker kept by the datastore binds again at every move: the
    // definitions of the current session, the calling thread's manager.
    setDatastore(_ds);

    const TQString srcName = srcPid->getObjectType();
    TQString destName;
    std::unique_ptr<tqEntityDef> srcEntity, destEntity;
    try {
        srcEntity.reset(_dsDef->retrieveEntity(static_cast<const char*>(srcName)));
        destName = isSecondMethod ? pidOf(destDDO)->getObjectType() : destItemTypeName;
        destEntity.reset(_dsDef->retrieveEntity(static_cast<const char*>(destName)));
    } catch (TQException&) {
        refuse(4020, "");
    }
    auto* src = dynamic_cast<TQComponentTypeDefKYT*>(srcEntity.get());
    auto* dest = dynamic_cast<TQComponentTypeDefKYT*>(destEntity.get());
    if (src == nullptr) refuse(3721, srcName);
    if (dest == nullptr) refuse(3721, destName);
    if (!src->isRoot()) refuse(4021, src->getName());
    if (!dest->isRoot()) refuse(4021, dest->getName());
    if (dest->getComponentTypeId() < 1 || src->getComponentTypeId() < 1)
        refuse(3898, TQString("sourceID = ") + TQString(src->getComponentTypeId()) + ", destID = " +
                         TQString(dest->getComponentTypeId()));
    Kind srcKind, destKind;
    try {
        srcKind = kindOf(src);
        destKind = kindOf(dest);
    } catch (TQUsageError&) {
        throw;
    } catch (TQException&) {
        refuse(4020, "");
    }
    if (srcKind.classification != destKind.classification) refuse(4026, "");
    if (folded(srcName) == folded(destName)) refuse(4031, "");
    if (folded(src->getItemTypeName()) == folded(dest->getItemTypeName())) refuse(4031, "");
    TQString groupName;
    if (srcKind.classification == 1) {
        if (options & 0x2) refuse(4027, "");
        const TQString detail = TQString(" : XDO Classification Id = [") + TQString(srcKind.xdoClassId) + "]";
        std::unique_ptr<TQXDOClassificationDefKYT> xdo(_dsDef->retrieveXdoClassification(srcKind.xdoClassId));
        if (xdo == nullptr) refuse303(static_cast<const char*>(detail));
        groupName = xdo->getAttrGroupName();
        if (groupName.length() == 0) refuse303(static_cast<const char*>(detail));
    }
    if (_log->isEnabled_debug())
        _log->debug(TQString("version control = ") + TQString(srcKind.versionControl) + ", TQ_LU_VERSION_NEW = " +
                    TQString(static_cast<long>((options & 0x2) != 0)) + ", TQ_LU_CHECKIN = " +
                    TQString(static_cast<long>((options & 0x2000) != 0)) + ", resource attribute group = " + groupName);

    std::unique_ptr<TQDDO> made;
    TQDDO* target = nullptr;
    if (isSecondMethod) {
        target = dynamic_cast<TQDDO*>(destDDO);
    } else {
        long flags = 0;
        if (source->propertyId("semantic-type") != 0) flags = static_cast<long>(source->getPropertyByName("semantic-type"));
        else if (source->propertyId("item-type") != 0) flags = static_cast<long>(source->getPropertyByName("item-type"));
        made.reset(_ds->createDDO(static_cast<const char*>(destName), flags));
        target = made.get();
    }
    mergeDDO(source, target, dest);
    const int bIsResource = destKind.classification == 1 || destKind.classification == 3 ? 1 : 0;
    moveObject(target, static_cast<TQComponentTypeDefKYT*>(srcEntity.release()), srcKind.classification,
               static_cast<TQComponentTypeDefKYT*>(destEntity.release()), bIsResource, options, isSecondMethod, groupName);
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" - PMoveObjectKYT::moveObject(tqDataObject *srcDDO, ") + args + ") - Exit");
}

void PMoveObjectKYT::mergeDDO(TQDDO* src, TQDDO* dest, TQComponentTypeDefKYT* destItemType) {
    const char* fn = "PMoveObjectKYT::mergeDDO";
    const bool resource = PUtilCRUDKYT::isResourceDDO(src) != 0;
    long count = 0;
    std::unique_ptr<unsigned short[]> ids(src->dataIdsByNameSpace("ATTR", count));
    bool matched = false;
    for (long i = 0; ids != nullptr && i < count; ++i) {
        const unsigned short srcId = ids[static_cast<size_t>(i)];
        const TQString name = src->getDataName(srcId);
        const unsigned short destId = dest->dataId(static_cast<const char*>(name));
        if (destId < 1) continue;
        const TQAny value = src->getData(srcId);
        // A collection (folder members, parts) belongs to its DDO: carrying
        // it would leave one object owned by two.
        if (value.typeCode() == 15 || dest->getData(destId).typeCode() == 15) continue;
        bool writable = dest->isDataSet(destId) == 0;
        if (!writable) {
            std::unique_ptr<tqAttrDef> held(destItemType->retrieveAttr(static_cast<const char*>(name)));
            auto* attr = dynamic_cast<TQAttrDefKYT*>(held.get());
            if (attr == nullptr) continue;
            writable = attr->getDefaultType() != 0 && dest->getData(destId).toString() == attr->getDefaultValue();
        }
        if (!writable) continue;
        const short srcType = static_cast<short>(src->getDataPropertyByName(srcId, "type"));
        const short destType = static_cast<short>(dest->getDataPropertyByName(destId, "type"));
        if (srcType != destType) continue;
        matched = true;
        if (value.typeCode() != 0) {
            if (_log->isEnabled_debug())
                _log->debug(TQString(" copy attr [") + name + "], value = [" + value.toString() + "] ");
            dest->setData(destId, value);
        }
    }
    if (!matched && !resource) {
        bool empty = true;
        for (unsigned short id = 1; empty && id <= dest->dataCount(); ++id)
            if (dest->isDataSet(id)) empty = false;
        if (empty) refuse(4022, "", fn);
    }
    const unsigned short srcAcl = src->propertyId("SYSROOTATTRS.ACLCODE");
    if (srcAcl != 0) {
        const TQString acl = src->getProperty(srcAcl).toString();
        if (acl.length() > 0 && !(src->getProperty(srcAcl).isNull())) {
            const unsigned short destAcl = dest->propertyId("SYSROOTATTRS.ACLCODE");
            if (destAcl == 0) {
                dest->addProperty("SYSROOTATTRS.ACLCODE", TQAny(acl));
            } else {
                const TQAny held = dest->getProperty(destAcl);
                const TQString current = held.isNull() ? TQString("") : held.toString();
                if (!(current == acl) && (current.length() == 0 || current == "DEFAULTACL"))
                    dest->setProperty(destAcl, TQAny(acl));
            }
        }
    }
    TQPidKYT* srcPid = pidOf(src);
    TQPidKYT* destPid = pidOf(dest);
    if (srcPid == nullptr || destPid == nullptr) refuse303();
    TQPidKYT pid(*destPid);
    pid.setItemId(static_cast<const char*>(srcPid->getItemId()));
    pid.setVersionNumber(static_cast<const char*>(srcPid->getVersionNumber()));
    dest->setPidObject(&pid);
}

// PLACEHOLDER: the re-indexing call needs the item request builder and the
// reply reader of item creation; until they are there it is refused.
void PMoveObjectKYT::moveObject(TQDDO*, TQComponentTypeDefKYT* srcItemType, short, TQComponentTypeDefKYT* destItemType, int,
                                long, int, TQString) {
    delete srcItemType;
    delete destItemType;
    throwUsageError(341, kMove, __FILE__, __LINE__);
}

void PMoveObjectKYT::storeReindexStruct(PSpParmKYT*, TQDDO*, long) {
    throwUsageError(341, "PMoveObjectKYT::storeReindexStruct", __FILE__, __LINE__);
}
