// KYTGETITEMTYPE answered from the fuzz bytes: item types, component types
// with arbitrary parent ids (their own, cycles, second roots), attributes,
// views, view attributes, item-type views with timestamps of any text,
// text-index column names and foreign keys, all with colliding ids and
// names of any length. The full read of one item type, retrieveCompTypeColls
// and retrieveAllViews run over them with definition caching off. A
// TQException is an answer; anything the sanitizers see is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "PBase64.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"

#ifndef VLO_FUZZ_BIN_DIR
#define VLO_FUZZ_BIN_DIR ""
#endif

namespace {

using lsdouble::num;
using lsdouble::nul;
using lsdouble::txt;

class UncachedDatastore : public TQDatastoreKYT {
public:
    UncachedDatastore() : TQDatastoreKYT("") {}
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = 0L;
        else TQDatastoreKYT::getOption(option, value);
    }
};

struct Session {
    vlotest::TempDir dir{"vloitemfuzz"};
    UncachedDatastore* ds = nullptr;
    PDatastoreDefCacheKYT* cache = nullptr;
    PItemTypeDefImpKYT* worker = nullptr;

    Session() {
        setenv("TMPDIR", dir.path().c_str(), 1);
        setenv("PATH", (std::string(VLO_FUZZ_BIN_DIR) + ":" + getenv("PATH")).c_str(), 1);
        tabracli::DataSources::setFolder(dir.path());
        setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
        tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
        const std::string cfg = dir.file("cfg");
        vlotest::writeFile(dir.file("root") + "/lugmt/vloluenv.properties", "LUCFGDIR=" + cfg + "\n");
        setenv("ORVANELUROOT", dir.file("root").c_str(), 1);
        vlotest::writeFile(cfg + "/vlokytsrvs.ini",
                           "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
        PBase64 encoder;
        vlotest::writeFile(cfg + "/vlokytenv.ini",
                           std::string("VLOLIB=(") + static_cast<const char*>(encoder.encode("alice;secret1")) + ")\n");
        lsdouble::addLogon(lsdouble::LogonAnswer());
        lsdouble::addLogoff();
        lsdouble::addNLS();
        lsdouble::addAttributes({{1100, 496, 4, 0, 0, "Amount", ""}, {1101, 448, 40, 0, 0, "Filed", ""}});
        ds = new UncachedDatastore();
        ds->connect("VLOLIB", "alice", "secret1", "");
        cache = new PDatastoreDefCacheKYT(ds);
        worker = new PItemTypeDefImpKYT(ds, cache);
    }
};

class Input {
public:
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    bool more() const { return _at < _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    // Ids from a small range, so that rows name each other.
    long id() { return 1000 + byte() % 8; }
    std::string text() {
        const size_t n = byte() % 48;
        std::string out;
        for (size_t i = 0; i < n && _at < _size; ++i) {
            const char c = static_cast<char>(_data[_at++]);
            out += c == '\0' ? 'x' : c;
        }
        return out;
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

tabracli::ResultValue stamp(Input& in) {
    switch (in.byte() % 3) {
        case 0: return nul();
        case 1: return txt("2026-01-02 03:04:05.123456");
        default: return txt(in.text());
    }
}

lsdouble::ItemTypeCatalog catalogueOf(Input& in) {
    lsdouble::ItemTypeCatalog c;
    c.sets[0].push_back({1000, {txt("Claim"), txt(""), num(1000)}});
    while (in.more()) {
        const uint8_t kind = in.byte() % 7;
        const long owner = in.id();
        switch (kind) {
            case 0: {
                std::vector<tabracli::ResultValue> row = {txt(in.text()), txt(in.text()), num(owner), num(in.byte() % 4),
                                                          num(in.byte())};
                while (row.size() < 23) row.push_back(num(in.byte()));
                row.push_back(txt(in.text()));
                row.push_back(num(in.byte()));
                c.sets[0].push_back({owner, row});
                break;
            }
            case 1:
                c.sets[1].push_back({owner,
                                     {txt(in.byte() % 2 ? "Claim" : in.text()), txt(in.text()), num(in.id()),
                                      num(owner), num(in.id() - in.byte() % 2 * 1000), num(0), num(in.byte()),
                                      num(in.byte()), num(in.byte() % 3)}});
                break;
            case 2:
                c.sets[2].push_back({owner,
                                     {num(owner), num(in.id()), num(1100 + in.byte() % 3), num(in.byte() % 2 ? 0 : in.id()),
                                      num(in.byte()), num(in.byte()), num(in.byte()), num(in.byte()), num(in.byte()),
                                      txt(in.text()), num(in.byte())}});
                break;
            case 3:
                c.sets[3].push_back({owner,
                                     {txt(in.text()), txt(in.text()), num(in.id()), num(in.id()), num(in.byte()),
                                      num(owner), txt(in.text()), txt(in.text()), num(in.byte()), num(in.byte()),
                                      num(in.byte()), txt(in.text()), txt(in.text()), stamp(in),
                                      num(in.byte() % 2 ? 0 : in.id())}});
                break;
            case 4:
                c.sets[4].push_back({owner,
                                     {num(owner), num(in.id()), num(1100 + in.byte() % 3), num(in.byte() % 2 ? 0 : in.id()),
                                      num(in.byte()), num(in.byte()), num(in.byte() % 3), txt(in.text()), num(in.byte()),
                                      num(in.byte()), num(in.byte()), num(in.byte()), txt(in.text())}});
                break;
            case 5:
                c.sets[5].push_back({owner, {num(owner), num(in.id()), num(in.id()), num(in.byte()), txt(in.text()),
                                             stamp(in)}});
                break;
            default: {
                std::vector<tabracli::ResultValue> row = {num(0), num(in.id()), num(in.byte()), num(in.byte()),
                                                          num(in.byte()), num(in.byte()), txt("ENU"), txt("TEXT"),
                                                          txt(in.text())};
                while (row.size() < 18) row.push_back(txt(""));
                c.sets[6].push_back({owner, row});
                c.sets[8].push_back({owner,
                                     {num(in.id()), num(1100 + in.byte() % 3), num(0), num(in.byte()), num(in.id()),
                                      num(in.byte() % 2 ? 0 : 1101), num(0), txt(in.text()), num(0), num(0),
                                      txt(in.text()), txt(in.text()), txt(in.text()), num(in.byte() % 2)}});
                break;
            }
        }
    }
    return c;
}

void dropViews(TQAny* views) {
    if (views == nullptr) return;
    auto* roots = static_cast<PKeyLongCollection*>(views[0].value());
    {
        PKeyLongCollection::Cursor c(*roots);
        for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeViewDefKYT*>(c.element());
    }
    delete roots;
    delete static_cast<PKeyLongCollection*>(views[1].value());
    delete[] views;
}

void dropTypes(TQAny* maps) {
    if (maps == nullptr) return;
    auto* types = static_cast<PKeyLongCollection*>(maps[0].value());
    {
        PKeyLongCollection::Cursor c(*types);
        for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeDefKYT*>(c.element());
    }
    delete types;
    delete static_cast<PKeyLongCollection*>(maps[1].value());
    delete[] maps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Session* session = new Session();
    Input in(data, size);
    lsdouble::addGetItemType(catalogueOf(in));
    try {
        delete session->worker->getItemType(1000L);
    } catch (TQException&) {
    }
    try {
        dropTypes(session->worker->retrieveCompTypeColls());
    } catch (TQException&) {
    }
    try {
        dropViews(session->worker->retrieveAllViews());
    } catch (TQException&) {
    }
    tabracli::Procedures::clearCalls();
    return 0;
}
