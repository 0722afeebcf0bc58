// swap.cpp with const references: mySwap promises not to change a and b.
#include <iostream>
#include <string>

void mySwap(const std::string& a, const std::string& b)
{
    std::string tmp = a;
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
