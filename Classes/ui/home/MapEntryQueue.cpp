/*
 * Chooses at most one feature dialog for a visit and queues it between the streak report and the
 * next level.
 */
#include "ui/home/MapEntryQueue.h"

#include "ui/base/BaseDialog.h"

int chooseMapEntryOffer(const std::vector<MapEntryOffer>& offers) {
    int first = -1;
    for (size_t i = 0; i < offers.size(); ++i) {
        const MapEntryOffer& offer = offers[i];
        // Rules behind a sole winner are never asked, so their side effects do not happen. With
        // offers 0 and 2 due and only 2 sole, the answer is 2.
        if (!offer.offered || !offer.offered()) continue;
        if (offer.sole && offer.sole()) return static_cast<int>(i);
        if (first < 0) first = static_cast<int>(i);
    }
    return first;
}

namespace {

void append(std::vector<BaseDialog*>& queue, BaseDialog* dialog) {
    if (!dialog) return;
    // The queue holds its own reference, which whoever empties it must release.
    dialog->retain();
    queue.push_back(dialog);
}

}  // namespace

std::vector<BaseDialog*> buildMapEntryQueue(const MapEntryInputs& in) {
    std::vector<BaseDialog*> queue;
    if (in.streak) append(queue, in.streak());
    // Only the chosen offer is built: the others would be made just to be thrown away.
    const int chosen = chooseMapEntryOffer(in.offers);
    if (chosen >= 0 && in.offers[chosen].make) append(queue, in.offers[chosen].make());
    if (in.queueNextLevel && in.nextLevel) append(queue, in.nextLevel());
    return queue;
}
