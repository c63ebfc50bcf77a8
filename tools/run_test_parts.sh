#!/bin/sh
# Runs the parts of the whole test, each as a make target, every one of them
# whatever an earlier one gave, and ends with one line that says the verdict:
# "all tests passed: ..." or which parts failed. The status is 1 when a part
# failed, so that CI stops there.
#
#   run_test_parts.sh MAKE NAME=TARGET[=PASSED]...
#
# MAKE is the make command; PASSED is what the verdict says of a part that
# passed (its NAME by default).
make_command=$1
shift
passed=""
failed=""
for part in "$@"; do
  name=${part%%=*}
  rest=${part#*=}
  target=${rest%%=*}
  said=$name
  [ "$rest" != "$target" ] && said=${rest#*=}
  if $make_command "$target"; then
    passed="${passed:+$passed, }$said"
  else
    failed="${failed:+$failed, }$name"
  fi
done
if [ -z "$failed" ]; then
  echo "all tests passed: $passed"
  exit 0
fi
echo "tests failed: $failed${passed:+ (passed: $passed)}"
exit 1
