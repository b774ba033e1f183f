#include "ContentDouble.h"

#include "LibraryServerDouble.h"
#include "TabraProcedures.h"

namespace lsdouble {

namespace {

std::vector<Element> elementsOf(tabracli::ProcedureCall& call) {
    const Parts block = receivedBlock(call, 12);
    std::vector<Element> elements;
    std::string error;
    if (!readBlock(block.clob, block.blob, elements, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad parameter block: " + error};
    return elements;
}

}  // namespace

void addContentProcedures(std::shared_ptr<ContentCalls> calls) {
    tabracli::Procedures::add("KYTUPDATEOBJDATA", [calls](tabracli::ProcedureCall& call) {
        calls->objDataUpdates.push_back(elementsOf(call));
        answerCodes(call, calls->objDataReturnCode);
    });
    tabracli::Procedures::add("KYTGETREPLICAS", [calls](tabracli::ProcedureCall& call) {
        const std::vector<Element> elements = elementsOf(call);
        calls->replicaRequests.push_back(elements);
        tabracli::ResultRows rows;
        rows.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS},
                        {"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"RMCODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"SMSCOLLCODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"RESOURCEFLAG", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"RESOURCELENGTH", SQL_DOUBLE, 15, 0, SQL_NO_NULLS},
                        {"CREATED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                        {"UPDATED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                        {"PRIORITY", SQL_SMALLINT, 5, 0, SQL_NO_NULLS}};
        if (calls->replicaReturnCode != 0) {
            answerCodes(call, calls->replicaReturnCode);
            call.addResultSet(rows);
            return;
        }
        answerCodes(call, 0);
        std::string itemId;
        int16_t version = 0;
        for (const Element& e : elements) {
            if (e.id == 53) itemId = e.value;
            if (e.id == 107) version = e.asShort();
        }
        BlockWriter reply;
        reply.text(53, itemId).shortValue(107, version).text(92, calls->replicaToken);
        answerBlock(call, 12, reply.parts());
        using V = tabracli::ResultValue;
        auto stamp = [](const std::string& s) { return s.empty() ? V{} : V::ofText(s); };
        for (const ReplicaRow& r : calls->replicas)
            rows.rows.push_back({V::ofText(itemId), V::ofInteger(version), V::ofInteger(r.rmCode),
                                 V::ofInteger(r.collCode), V::ofInteger(r.resourceFlag), V::ofReal(r.length),
                                 stamp(r.created), stamp(r.updated), V::ofInteger(r.priority)});
        call.addResultSet(rows);
    });
}

}  // namespace lsdouble
