#pragma once
// A scripted query engine for printing hand-built SQL trees, and a fixture
// that gives each test its own node list and sweeps it afterwards.
//
// STAND-IN: the query engine does not exist yet; these answers follow its
// look-ups for a handful of invented views.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "PQueryEngineKYT.h"
#include "PVector.h"
#include "QEClassInstance.h"
#include "TQException.h"
#include "TQLogMessageInserts.h"
#include "TQQueryException.h"
#include "TQString.h"
#include "XQPEErrors.h"

class ScriptedEngine : public PQueryEngineKYT {
public:
    // No datastore and no catalogue: every look-up the trees make is
    // answered below.
    ScriptedEngine() : PQueryEngineKYT(nullptr, &_kind, nullptr) {}
    short dbType = KYTDBType::Tabra;
    long counter = 0;
    std::map<long, std::string> names{{1005, "Journal"},     {1006, "Memo"},       {77, "QuarterlyReviewNotes"},
                                      {78, "SixteenCharsName"}, {-299, "Fictitious"}, {-215, "References"},
                                      {-213, "NLSKeywords"}, {-211, "Items"},      {-210, "ItemVersions"},
                                      {-204, "Checkedout"},  {-203, "Links"},      {-202, "Links"}};

    TQString getComponentName(long id) override {
        auto found = names.find(id);
        if (found == names.end()) {
            TQLogMessageInserts inserts;
            inserts.insert(TQString(id));
            vloRaiseKYT(xqpe::queryError(7088, inserts, 0, 0), {"kyt/PQueryEngineKYT", "ScriptedEngine", 0});
        }
        return TQString(found->second.c_str());
    }
    TQString createTableName(long id) override {
        return id == -299 ? TQString(getFictitiousTableName()) : TQString("TAB") + getComponentName(id);
    }
    const char* getFictitiousTableName() override { return "KYTFICTITIOUS"; }
    TQString createColumnName(long groupID, long attrID) override {
        return groupID ? TQString("G") + TQString(groupID) + "_C" + TQString(attrID < 0 ? -attrID : attrID)
                       : TQString("COL") + TQString(attrID < 0 ? -attrID : attrID);
    }
    long getAttrID(const char* name, int, long, long) override {
        static const std::map<std::string, long> parts{{"RTARGETITEMID", -61}, {"RTARGETCOMPID", -62},
                                                       {"RTARGETVERSIONID", -63}, {"RTARGETCOMPTYPEID", -64},
                                                       {"RTARGETITEMTYPEID", -65}};
        return parts.at(name);
    }
    long getItemTypeID(long id) override {
        if (id == -211 || id == -210 || id == -208) return -214;
        return id >= 1005 ? 1001 : 2000 + id;
    }
    // The datastore's numbering: 0 Tabra, 1 Oracle.
    KYTDBType getDBType() override { return KYTDBType(dbType == KYTDBType::Tabra ? 0 : 1); }
    long aliasNumber() override { return ++counter; }

private:
    static inline KYTDBType _kind{0};
};

class SqlTree : public ::testing::Test {
protected:
    ScriptedEngine qe;

    void SetUp() override { QEClassInstance::InitializeForCurrentThread(); }
    void TearDown() override { QEClassInstance::deleteInstanceList(QEClassInstance::DetachForCurrentThread()); }

    // The text of a new string, which is freed.
    static std::string text(TQString* printed) {
        std::unique_ptr<TQString> owned(printed);
        return owned ? std::string(static_cast<const char*>(*owned)) : std::string("<null>");
    }
    static TQString* str(const char* t) { return new TQString(t); }

    // The message id (and reason, for query errors) that run throws.
    template <class F>
    static std::pair<long, long> errorOf(F run) {
        try {
            run();
        } catch (TQQueryException& e) {
            return {static_cast<long>(e.errorId()), e.reason()};
        } catch (TQException& e) {
            return {static_cast<long>(e.errorId()), -1};
        }
        return {0, 0};
    }
};

inline PVector* vectorOf(std::initializer_list<void*> elements) {
    auto* v = new PVector(10, 0);
    for (void* e : elements) v->addLast(e);
    return v;
}
