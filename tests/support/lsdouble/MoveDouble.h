#pragma once
// The library server's "KYTREINDEXITEM": decodes the moved item (header and
// component tree), the resource shorts of a resource item, the version
// flag, the remove-from-folder flag and the link option with the double's
// own reader, moves the item's rows to the destination view's table of the
// item store, and answers the common group of the item and a transaction
// id in parameter 14.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ItemWriteDouble.h"

namespace lsdouble {

struct ItemStore;

struct MoveRequest {
    long libraryId = -1;    // parameter 10
    long tranFlag = -1;     // parameter 13
    std::string tranId;     // parameter 14 as sent
    std::vector<int16_t> order;
    WrittenItem item;
    bool hasResourceShorts = false;
    std::vector<int16_t> resourceShorts;   // 173, 174, 175, 181, 100
    int16_t versionFlag = -1;              // 106
    int16_t removeFromFolder = -1;         // 147
    int16_t linkOption = -1;               // 62
};

struct ItemMoves {
    std::vector<MoveRequest> requests;
    // Scripted failure of the next calls (0: success).
    long returnCode = 0;
    long sqlCode = 0;
    long sqlState = 0;
    std::string tranId = "2026-12-18-01.02.03.000004";
    long nextComponent = 0;
};

void addMoveProcedure(std::shared_ptr<ItemStore> store, std::shared_ptr<ItemMoves> moves);

bool decodeMoveRequest(const Parts& block, MoveRequest& request, std::string& error);

}  // namespace lsdouble
