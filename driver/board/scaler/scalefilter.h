#pragma once

#include "driver/kernel/chwspecdigproperties.h"
#include "foundation/clogprovider.h"

/// The bits of a selector name the tables of a scaled transfer: the two horizontal ones, then the vertical one.
using FilterSelector = unsigned;

/// The weight, before normalising, of the pixel at distance `x` for the sub-pixel position of `phase`.
double GaussianTap(double sigma, int x, int phase);

void StoreFilterTable(ScaledTransfer& transfer, const FilterTable& table, FilterSelector selector);

/// Stores the table of coefficients that the user gave.
void StoreUserFilterTable(ScaledTransfer& transfer, FilterSelector selector, const FilterTable& table);

/// Stores the fixed interpolation table.
void StoreDefaultFilterTable(ScaledTransfer& transfer, FilterSelector selector);

/// Stores a Gaussian low-pass table in which the taps of every phase add up to exactly 1.0.
void ComputeGrabScaleFilter(ScaledTransfer& transfer, double sigma, FilterSelector selector);

/// Fills the three tables with the filter that the digitizer's settings select, for the sizes in the transfer.
void BuildFilterTables(ScaledTransfer& transfer, const CHwSpecDigProperties& properties, const CLogProvider& provider);
