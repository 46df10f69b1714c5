#pragma once

// The program's wiring: the calls of the lower layers up into the higher ones, and the start
// function of every scene. The program and the tests call it alike, so that both run the same
// scene table.
void WireUpperLayers();

// The first call-table slot that WireUpperLayers left empty, or none when every slot is filled.
const char* EmptyWiringSlot();
