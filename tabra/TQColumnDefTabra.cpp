#include "TQColumnDefTabra.h"

#include "PThrow.h"
#include "TQTableDefTabra.h"

TQColumnDefTabra::TQColumnDefTabra() = default;

TQColumnDefTabra::TQColumnDefTabra(tqDatastore* datastore) : tqAttrDef(datastore) {}

TQColumnDefTabra::~TQColumnDefTabra() { delete getEntity(); }

void TQColumnDefTabra::add() {
    tqEntityDef* entity = getEntity();
    if (!entity) throwUsageError(303, "TQColumnDefTabra::add");
    entity->add(this);
}

void TQColumnDefTabra::del() { throwUsageError(341, "TQColumnDefTabra::del", "TQColumnDefTabra::del()"); }

int TQColumnDefTabra::_named(TQString* names, long count) {
    int found = 0;
    TQString name = getName();
    for (long i = 0; i < count && !found; ++i)
        if (names[i] == name) found = 1;
    delete[] names;
    return found;
}

int TQColumnDefTabra::isPrimaryKey() {
    auto* table = static_cast<TQTableDefTabra*>(getEntity());
    if (!table) return 0;
    long count = 0;
    TQString* names = table->listPrimaryKeyNames(count);
    return _named(names, count);
}

int TQColumnDefTabra::isForeignKey() {
    auto* table = static_cast<TQTableDefTabra*>(getEntity());
    if (!table) return 0;
    long count = 0;
    TQString* names = table->listForeignKeyNames(count);
    return _named(names, count);
}
