// Each line marked "planted" builds a temporary with a destructor inside a co_await expression.
#include "../Awaitables.h"

QCoro::Task<int> constructorDefaultArgument() {
    co_return co_await Maker(1).run(); // planted
}

QCoro::Task<int> braceConstructorDefaultArgument() {
    co_return co_await Maker{2}.run(); // planted
}

QCoro::Task<int> callOperatorDefaultArgument() {
    const Caller call;
    co_return co_await call(3); // planted
}

QCoro::Task<int> operatorArgumentTemporary() {
    const Caller call;
    co_return co_await (call + QStringLiteral("x")); // planted
}

QCoro::Task<int> convertedArgument() {
    co_return co_await lengthOf(QStringLiteral("y")); // planted
}
