/*
 * Forgets each registered read in turn; the read objects stay registered and usable.
 */
#include "core/network/PageReads.h"

void PageReads::forgetAll() {
    for (ReadStatus* read : std::as_const(m_reads))
        read->forget();
}
