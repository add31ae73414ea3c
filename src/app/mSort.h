#pragma once

#include <QStringList>

// Case-insensitive sorting and searching of a list of names (the installed fonts).
namespace mSort {

// Quicksort of list[low..high], middle element as pivot; exchanges string handles, never characters.
void sortStrings(QStringList& list, int low, int high);
void swapStrings(QStringList& list, int a, int b);
// Binary search in a list sorted by SortStrings; -1 when absent.
int findString(const QStringList& list, const QString& name);

} // namespace mSort
