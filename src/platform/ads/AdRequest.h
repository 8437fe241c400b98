#pragma once

namespace ads {

// What a banner asks for. Only the default request exists.
class AdRequest {
public:
    static AdRequest request() { return AdRequest(); }

private:
    AdRequest() = default;
};

} // namespace ads
