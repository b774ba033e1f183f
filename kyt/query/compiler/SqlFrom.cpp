/*
 * Writes the FROM clause of a SELECT from its list of table aliases. The destructor frees the
 * vector alone, since the aliases may also stand in copies of the clause and are swept with the
 * instance list.
 */
#include "SqlFrom.h"

#include <memory>

#include "ComponentTableAlias.h"
#include "PQueryEngineKYT.h"
#include "PTraceScopeKYT.h"
#include "PVector.h"
#include "TQString.h"
#include "XQPELog.h"
#include "SqlLogicalExpression.h"

SqlFrom::SqlFrom(PVector* components_) : components(components_) { classId = 33; }

SqlFrom::~SqlFrom() {
    PTraceScopeKYT scope(xqpe::semanticsLog(), "SQLFROM::~SQLFROM()");
    xqpe::freeVector("SQLFROM::~SQLFROM()", components);
}

TQString* SqlFrom::toString(PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "SQLFROM::TOSTRING(qe)";
    return xqpe::traced(SCOPE, [&]() -> TQString* {
        auto text = std::make_unique<TQString>("FROM ");
        if (components->size() == 0) {
            xqpe::append(*text, qe->getFictitiousTableName());
            xqpe::append(*text, " ONE");
            return text.release();
        }
        for (unsigned long i = 0; i < components->size(); ++i) {
            auto* alias = static_cast<ComponentTableAlias*>((*components)[i]);
            // Alias a1 of table T and alias a2 of table U give FROM T a1, U a2.
            if (i != 0) xqpe::append(*text, ", ");
            TQString* table = alias->getTableName(qe);
            xqpe::append(*text, *table);
            delete table;
            xqpe::append(*text, " ");
            TQString* name = alias->toString(qe);
            xqpe::append(*text, *name);
            delete name;
        }
        return text.release();
    });
}

SqlFrom* SqlFrom::copy() {
    // Each clause frees its vector in its destructor, so the copy needs a separate one; a shared
    // vector would be freed twice.
    return new SqlFrom(xqpe::sameElements(components));
}
