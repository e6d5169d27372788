/*
 * Copies one settings object's values into another, field by field and without range checks;
 * TGogoTea's setters make those before they call.
 */
#include "GogoSettings.h"

void TExtFilter::Assign(const TExtFilter &source)
{
    Low = source.Low;
    High = source.High;
    Enabled = source.Enabled;
}

void TVBRBitrate::Assign(const TVBRBitrate &source)
{
    Enabled = source.Enabled;
    Low = source.Low;
    High = source.High;
}

void TMSSetting::Assign(const TMSSetting &source)
{
    Enabled = source.Enabled;
    Threshold = source.Threshold;
    Power = source.Power;
}
