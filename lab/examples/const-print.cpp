// swap.cpp with a print routine that takes its strings by const reference,
// called with variables and with temporaries.
#include <iostream>
#include <string>

void myPrint(const std::string& label, const std::string& a, const std::string& b)
{
    std::cout << label << a << ", " << b << '\n';
}

void mySwap(std::string& a, std::string& b)
{
    std::string tmp = a;
    a = b;
    b = tmp;
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    myPrint("Values before swap(): ", playerA, playerB);
    mySwap(playerA, playerB);
    myPrint("Values AFTER swap():  ", playerA, playerB);
    myPrint("Temporaries: ", playerA + "!", std::string("x"));
}
