/* The relational cursor's part of the code it runs for every row it reads,
   in the order a row calls it. Linked with vlo_row_order
   (cmake/VloTargets.cmake). Where in its page the group starts is said in
   core/rows.ld, beside the core's group it is placed against. */
SECTIONS
{
  .text.rows ALIGN(4096) + 2368 :
  {
    *(.text.hot._ZN22TQResultSetCursorTabra9fetchNextEv)
    *(.text.hot._ZN22TQResultSetCursorTabra9setToNextEv)
    *(.text.hot._ZN22TQResultSetCursorTabra6getDDOEv)
    *(.text.hot._ZN22TQResultSetCursorTabra13_buildCurrentEi)
    *(.text.hot._ZN22TQResultSetCursorTabra12_dropCurrentEv)
    *(.text.hot._ZN22TQResultSetCursorTabra15_buildShapedRowEv)
    *(.text.hot._ZN12_GLOBAL__N_113fillShapedRowEP18PCursorColumnTabratP5TQDDOR9PRowTerms*)
    *(.text.hot._ZNK22TQResultSetCursorTabra5_stmtEv)
  }
}
INSERT BEFORE .text;
