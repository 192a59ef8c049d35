// Stands in front of Qt's own header for logic libraries only.
#error "Logic libraries must not use Qt Widgets: move this code to the subsystem's ui/ library."
