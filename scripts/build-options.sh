# Sourced by run-demo.sh and run-tests.sh: the one configuration of build/
# that both use, so that the tests reuse what the demo built.
tarq_build_options=(-G Ninja -DTARQ_WERROR=ON)
