/*
 * Adds up a result card's subject marks and derives the percentage from both sums.
 */
#include "features/productivity/data/models/PrintingModels.h"

double ExamResultCardPrintData::totalMaxMarks() const {
    double total = 0;
    for (const ExamSubjectResult& subject : subjects)
        total += subject.maxMarks;
    return total;
}

double ExamResultCardPrintData::totalObtainedMarks() const {
    double total = 0;
    for (const ExamSubjectResult& subject : subjects)
        total += subject.obtainedMarks;
    return total;
}

double ExamResultCardPrintData::percentage() const {
    const double maximum = totalMaxMarks();
    // Guards the division, so a card without subjects gives 0. With 150 obtained of 200, the
    // result is 75.
    if (maximum <= 0)
        return 0;
    return totalObtainedMarks() / maximum * 100;
}
