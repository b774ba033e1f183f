/* The core's part of the code a cursor runs for every row it reads, in the
   order a row calls it: the data object made from the cursor's shared shape
   and identifier, its values stored, the identifier's primary id set, and
   the object deleted. Linked with vlo_row_order (cmake/VloTargets.cmake).
   The group starts 3,200 bytes into a page, and the relational cursor's
   group (tabra/rows.ld) 2,368 bytes into one: with the SQLite engine and
   the client's code that every row also runs, the two then fill the
   instruction cache's sets evenly, where together they overfilled a few
   and every row fetched those lines again. Measured with callgrind's cache
   simulation (32 KB, 8 ways); measure again when the functions below or the
   engine change. */
SECTIONS
{
  .text.rows ALIGN(4096) + 3200 :
  {
    *(.text.hot._ZN5TQDDOnwEm)
    *(.text.hot._ZN5TQDDOC2EP11tqDatastoreRK5TQPidR9TQDDOBase)
    *(.text.hot._ZN9TQDDOBaseC2ERK5TQPidRS_)
    *(.text.hot._ZN12tqDataObjectC2ERK5TQPid)
    *(.text.hot._ZN16tqDataObjectBaseC2Ev)
    *(.text.hot._ZN5TQPidC2ERKS_)
    *(.text.hot._ZN5TQPid10_cloneIntoEPvm)
    *(.text.hot._ZNK8TQDDODef9dataCountEv)
    *(.text.hot._ZN15PPropertyVectorC2Ev)
    *(.text.hot._ZN9TQDDOBase6_startEP8TQDDODeft)
    *(.text.hot._ZN12PSharedShape14givePropertiesER9TQDDOBaseRK15PPropertyVector)
    *(.text.hot._ZN15PPropertyVector8_copyAllERKS_)
    *(.text.hot._ZN5TQAnyC2Et)
    *(.text.hot._ZN9TQDDOBase8takeDataEtR5TQAny)
    *(.text.hot._ZN2os15environmentTextEPKcRNS_15EnvironmentMarkE)
    *(.text.hot._ZN5TQAnyaSERK6TQDate)
    *(.text._ZN6TQDateC2ERKS_)
    *(.text.hot._ZN5TQAny9setStringEPKcm)
    *(.text.hot._ZN14PStringManager8allocateEmPm)
    *(.text.hot._ZN11PBaseString5_growEmmPKcm)
    *(.text.hot._ZN5TQPid12setPrimaryIdEPKc)
    *(.text._ZN8TQHandle6handleEv)
    *(.text.hot._ZN5TQDDOD0Ev)
    *(.text.hot._ZN5TQDDOD2Ev)
    *(.text.hot._ZN9TQDDOBaseD2Ev)
    *(.text.hot._ZN9TQDDOBase11_releaseAllEv)
    *(.text.hot._ZN5TQAny13_destroyOwnedENS_8TypeCodeEPv)
    *(.text.hot._ZN14PStringManager7releaseEPc)
    *(.text.hot._ZN6TQDateD2Ev)
    *(.text.hot._ZN6TQDateD0Ev)
    *(.text.hot._ZN15PPropertyVectorD2Ev)
    *(.text.hot._ZN5TQPidD2Ev)
    *(.text.hot._ZN12tqDataObjectD2Ev)
    *(.text.hot._ZN16tqDataObjectBaseD2Ev)
    *(.text.hot._ZN16tqDataObjectBaseD0Ev)
    *(.text.hot._ZN20TQSequentialIteratornwEm)
  }
}
INSERT BEFORE .text;
