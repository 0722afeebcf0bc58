# CI's gates of the start-up benchmark, and the swap benchmark's picture, on
# the README's tree; .ci/CMakeLists.txt includes this file after gate() and
# readmeTree. What each takes on 2 processors: bench/README.md.
gate(startup-cost REQUIRES readme LABELS start-up COMMAND "${src}/bench/startup-cost.sh" "${readmeTree}/swap-demo")
gate(startup-order-complete REQUIRES readme LABELS start-up
     COMMAND perl "${src}/bench/startup-order.pl" --complete "${readmeTree}/swap-demo.startup-order"
             "${readmeTree}/swap-demo")
gate(swap-picture REQUIRES readme LABELS bench COMMAND "${CMAKE_COMMAND}" --build "${readmeTree}" -t swap-cost-plot)
set_tests_properties(startup-cost startup-order-complete swap-picture PROPERTIES TIMEOUT 60 PROCESSORS 1)
