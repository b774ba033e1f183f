// Feeds the reader of the create and update procedures' reply a stream
// shaped by arbitrary bytes, for a fixed item: a root with two child types,
// current and removed children and a grandchild. The bytes choose counts,
// actions, ids and text lengths, and now and then replace an element's id
// or data type, so that the reader meets both near-valid replies and broken
// ones. A reply that does not fit must end in the system's exception; any
// read past a buffer or use of a freed child is a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KYTParm.h"
#include "PDefCollectionKYT.h"
#include "PExtractCommonStructKYT.h"
#include "PSpParmKYT.h"
#include "TQAny.h"
#include "TQChildCollection.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQPidKYT.h"
#include "tqIterator.h"

namespace {

// A component type held in memory: its children answer without a server.
class FixedDef : public TQComponentTypeDefKYT {
public:
    struct Shape {
        std::string name;
        long id;
        std::vector<Shape> children;
    };
    explicit FixedDef(const Shape& shape) : _shape(shape) {
        setName(shape.name.c_str());
        for (const Shape& c : shape.children) _held.emplace_back(new FixedDef(c));
    }
    long getComponentTypeId() override { return _shape.id; }
    tqCollection* listSubEntities(long) override {
        std::vector<tqEntityDef*> copies;
        for (const Shape& c : _shape.children) copies.push_back(new FixedDef(c));
        return PDefCollectionKYT::collect(copies);
    }
    tqEntityDef* getSubEntity(const char* name) override {
        for (auto& c : _held)
            if (c->_shape.name == name) return c.get();
        return nullptr;
    }
    tqEntityDef* retrieveSubEntity(const char* name) override {
        for (const Shape& c : _shape.children)
            if (c.name == name) return new FixedDef(c);
        return nullptr;
    }

private:
    Shape _shape;
    std::vector<std::unique_ptr<FixedDef>> _held;
};

const FixedDef::Shape kItem{"Invoice", 1100, {{"Line", 1101, {{"LineTax", 1102, {}}}}, {"Remark", 1103, {}}}};

TQDDO* component(const char* type, const char* compId) {
    auto* ddo = new TQDDO(type);
    TQPidKYT pid;
    pid.setObjectType(type);
    pid.setItemId(compId[0] != '\0' ? "I0000000000000000000000001" : "");
    pid.setComponentId(compId);
    pid.setVersionNumber("1");
    pid.setDatastoreName("FUZZLIB");
    ddo->setPidObject(&pid);
    return ddo;
}

TQChildCollection* children(TQDDO* parent, const char* name) {
    auto* coll = new TQChildCollection();
    const unsigned short id = parent->addData("CHILD", name);
    parent->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1072)));
    parent->setData(id, TQAny(static_cast<tqCollection*>(coll)));
    return coll;
}

// Two stored lines (the second with a tax), one removed line, one new remark.
std::unique_ptr<TQDDO> fixedItem() {
    std::unique_ptr<TQDDO> root(component("Invoice", "C00000000000000001"));
    TQChildCollection* lines = children(root.get(), "Line");
    TQChildCollection* remarks = children(root.get(), "Remark");
    TQDDO* kept = component("Line", "C00000000000000002");
    children(kept, "LineTax");
    TQDDO* taxed = component("Line", "C00000000000000003");
    children(taxed, "LineTax")->addElement(TQAny(static_cast<tqDataObjectBase*>(component("LineTax", ""))));
    TQDDO* gone = component("Line", "C00000000000000004");
    children(gone, "LineTax");
    // As a retrieval leaves them: the stored lines are no additions.
    lines->setTracking(0);
    for (TQDDO* line : {kept, taxed, gone}) lines->addElement(TQAny(static_cast<tqDataObjectBase*>(line)));
    lines->setTracking(1);
    {
        std::unique_ptr<tqIterator> it(lines->createIterator());
        it->next();
        it->next();
        it->next();
        lines->removeElementAt(*it);
    }
    delete gone;
    remarks->addElement(TQAny(static_cast<tqDataObjectBase*>(component("Remark", ""))));
    return root;
}

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : _data(data), _size(size) {}
    // Past the input every choice keeps the fitting reply.
    uint8_t next() { return _at < _size ? _data[_at++] : 1; }
    bool done() const { return _at >= _size; }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

// One element as the reply should carry it, unless the bytes decide to
// change its id or its data type.
class Emitter {
public:
    Emitter(Bytes& bytes, PSpParmKYT& parm) : _b(bytes), _p(parm) {}
    enum Kind { kShort, kLong, kText };

    void element(short id, Kind kind, long fitting) {
        const uint8_t choice = _b.next();
        if (choice % 23 == 0) id = static_cast<short>(_b.next());
        if (choice % 19 == 0) kind = static_cast<Kind>((kind + 1) % 3);
        const bool own = choice % 7 != 0;
        switch (kind) {
            case kShort:
                _p.store(id, static_cast<short>(own ? fitting : static_cast<int8_t>(_b.next())));
                break;
            case kLong: _p.store(id, own ? fitting : static_cast<long>(static_cast<int8_t>(_b.next()) * 1000)); break;
            case kText: {
                const size_t length = own ? static_cast<size_t>(fitting) : _b.next() % 40;
                _p.store(id, std::string(length, static_cast<char>('A' + choice % 26)).c_str());
                break;
            }
        }
    }
    short count(short usual) {
        const uint8_t c = _b.next();
        return c % 5 == 0 ? static_cast<short>(c % 7) : usual;
    }
    short action(short usual) {
        const uint8_t c = _b.next();
        return c % 6 == 0 ? static_cast<short>(c % 4) : usual;
    }

    // The child tree of a component whose sent record had these child types.
    void tree(const std::vector<std::vector<short>>& types, int depth) {
        const short n = count(static_cast<short>(types.size()));
        element(68, kShort, n);
        for (short t = 0; t < n; ++t) {
            const std::vector<short> actions = t < static_cast<short>(types.size()) ? types[t] : std::vector<short>{};
            element(38, kLong, 1101 + t);
            const short m = count(static_cast<short>(actions.size()));
            element(70, kShort, m);
            for (short e = 0; e < m; ++e) {
                const short a = action(e < static_cast<short>(actions.size()) ? actions[e] : 1);
                element(15, kShort, a);
                element(33, kText, 18);
                if (depth < 3 && !_b.done() && a != 3) tree(a == 2 && e == 1 ? std::vector<std::vector<short>>{{1}}
                                                                              : std::vector<std::vector<short>>{},
                                                             depth + 1);
                else
                    element(68, kShort, 0);
            }
        }
    }

private:
    Bytes& _b;
    PSpParmKYT& _p;
};

}  // namespace

// The fuzzer builds the reply in the parameter block itself, with no
// statement to send it through; reading it back needs the lengths that
// sending writes into the block's header. This definition takes the place
// of the library's for the fuzzer alone.
void PSpParmKYT::extractLobParameters() {
    KYTParmPrepForSend(&_block);
    KYTParmInitForParseBounded(&_block, _block.clob, _block.clobSize, _block.blob, _block.blobSize, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes bytes(data, size);
    std::unique_ptr<TQDDO> root = fixedItem();
    FixedDef def(kItem);
    try {
        PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
        Emitter out(bytes, parm);
        out.element(53, Emitter::kText, 26);
        out.element(107, Emitter::kShort, 1);
        out.element(33, Emitter::kText, 18);
        out.element(138, Emitter::kLong, 1100);
        // As sent: Line (stored, stored with a tax, removed), Remark (new).
        out.tree({{0, 2, 3}, {1}}, 0);
        out.element(173, Emitter::kShort, 0);
        parm.extractLobParameters();
        PExtractCommonStructKYT reader;
        reader.extract(&parm, root.get(), &def, 0, 1, 1);
    } catch (const TQExceptionBase& e) {
        // A reply that does not fit is refused: the expected end. Set
        // ITEM_FUZZ_SHOW to see why an input was refused.
        if (std::getenv("ITEM_FUZZ_SHOW") != nullptr) std::fprintf(stderr, "%s\n", static_cast<const char*>(e.toString()));
    }
    return 0;
}
