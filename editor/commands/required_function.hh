// Required<F>: a function a table row must name. It has no default and
// takes no null, only a function or a lambda that captures nothing, so a
// row written without one (a command without its confinement rule, a
// parameter's setting without its rule) does not compile.
#pragma once

#include <type_traits>
#include <utility>

template <typename Function>
class Required {
public:
  constexpr Required(Function& function) : function_(&function) {}
  template <typename Lambda>
  requires(std::is_class_v<Lambda>&& std::is_empty_v<Lambda>&&
               std::is_convertible_v<Lambda, Function*>) constexpr Required(Lambda lambda)
      : function_(lambda) {}

  template <typename... Arguments>
  decltype(auto) operator()(Arguments&&... arguments) const {
    return function_(std::forward<Arguments>(arguments)...);
  }

private:
  Function* function_;
};
