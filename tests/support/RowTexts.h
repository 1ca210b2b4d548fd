#pragma once

#include <QList>
#include <QStringList>

class QAbstractItemView;

// The texts that the rows of `view` now in sight are painted with and that are cut: a text that
// runs past its cell or the clip its delegate set, sideways or in height, so letters are lost
// without "…"; a text that tells its row apart (any text not marked as free text with
// PaintedRowDelegate::FreeTextRole) shortened with "…", whatever its tooltip says; and free text
// shortened with no way to read it whole on hover (neither the kit's painted-row delegate nor the
// cell's tooltip carries it). Each row is painted through its delegate onto a recorder, so the
// texts are those of the real paint, measured with the fonts they are drawn in.
QStringList cutRowTexts(const QAbstractItemView& view);

// The texts painted in the rows of `view` now in sight that do not show whole: shortened with "…"
// (even where a hover would show them) or running out of their room; only in `columns` when given.
QStringList shortenedRowTexts(const QAbstractItemView& view, const QList<int>& columns = {});

// Rows of `view` now in sight that read alike though their texts differ: every text each paints is
// the same, one of them shortened with "…", so the cut took what tells them apart.
QStringList indistinctRows(const QAbstractItemView& view);
