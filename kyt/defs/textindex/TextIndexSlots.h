#pragma once
// The public text-index interfaces keep spare virtual slots for later
// calls, five or ten to a class. None of our classes gives them any code,
// so each class fills them with these instead of spelling out ten empty
// overrides in its header and its source.
#define VLO_TEXT_INDEX_RESERVED(n) void reserved##n() override {}
#define VLO_TEXT_INDEX_RESERVED_1_5 \
    VLO_TEXT_INDEX_RESERVED(1) VLO_TEXT_INDEX_RESERVED(2) VLO_TEXT_INDEX_RESERVED(3) VLO_TEXT_INDEX_RESERVED(4) \
    VLO_TEXT_INDEX_RESERVED(5)
#define VLO_TEXT_INDEX_RESERVED_6_10 \
    VLO_TEXT_INDEX_RESERVED(6) VLO_TEXT_INDEX_RESERVED(7) VLO_TEXT_INDEX_RESERVED(8) VLO_TEXT_INDEX_RESERVED(9) \
    VLO_TEXT_INDEX_RESERVED(10)

// What every text index and every handle on one implements of the base
// interface.
#define VLO_TEXT_INDEX_CALLS                               \
    TQTextIndexTypeKYT type() const override;              \
    void addOption(tqTextIndexOptionKYT* option) override; \
    void removeOption(const TQString& name) override;      \
    tqTextIndexOptionsKYT* options() override;             \
    VLO_TEXT_INDEX_RESERVED_1_5

// What every manager implements of the base manager interface.
#define VLO_TEXT_INDEX_MANAGER_CALLS                                                       \
    tqTextIndexOptionKYT* createTextIndexOption() override;                                \
    tqTextIndexKYT* createTextIndex(const tqGenericTextIndexOptionsKYT* options) override; \
    tqTextIndexKYT* createTextIndex() override;                                            \
    VLO_TEXT_INDEX_RESERVED_1_5
