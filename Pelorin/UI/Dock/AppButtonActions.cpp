/*
 * Sorts a click into a plan by testing cases in order; a reveal or a hide returns at once and
 * excludes the later steps.
 */
#include "Pelorin/UI/Dock/AppButtonActions.h"

AppButtonActions::Plan AppButtonActions::plan(const QString& bundleID, Keys keys,
                                              const Situation& situation)
{
    Plan plan;
    if (keys.ctrl && !keys.alt) {
        plan.reveal = true;
        return plan;
    }
    const bool inFront = situation.front && *situation.front == bundleID;
    if (situation.clickToHide && situation.running && inFront && !keys.alt
        && situation.hasVisibleWindow) {
        plan.hide = true;
        return plan;
    }
    plan.bounce = !situation.running;
    if (keys.alt) {
        // With Alt alone, clicking B while A is in front plans to hide A.
        if (keys.ctrl)
            plan.hideOthers = true;
        else if (situation.front && !inFront && !situation.selfInFront)
            plan.hideFront = situation.front;
    }
    plan.open = true;
    return plan;
}
