// Placeholder until the start-up driver is written.
