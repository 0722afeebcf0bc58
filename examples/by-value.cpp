// The swap without references: a and b are copies made for the call, so
// mySwap exchanges those, and the caller's strings stay as they were.
#include <iostream>
#include <string>

void mySwap(std::string a, std::string b)
{
    const std::string tmp = a;
    a = b;
    b = tmp;
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "Values before swap(): " << playerA << ", " << playerB << '\n';
    mySwap(playerA, playerB);
    std::cout << "Values AFTER swap():  " << playerA << ", " << playerB << '\n';
}
