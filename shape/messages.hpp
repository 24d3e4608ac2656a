/*
 * Holds the error texts as inline constants, so that the sources including them share one
 * definition. Callers hand them to frame::user_error, and those containing %s also need a string
 * argument for the type name. Some texts differ only in punctuation and are separate constants for
 * that reason; merging them would change what users see.
 */
#pragma once
// Message ids of the rearranging and index-conversion builtins, each written once.

namespace zenvol::shape_msg {

// Size vectors and factors.
inline constexpr const char* reshape_refused = "暂不支持对 %s 的变量进行重构。";
inline constexpr const char* size_row_vector = "维度向量必须为包含整数元素的行向量。";
inline constexpr const char* size_nonnegative = "维度向量元素必须为非负数。";
inline constexpr const char* one_placeholder = "指定维数时，只能有一个维度的值为 []。";
// Concerns a dimension left as []: 10 elements with a known dimension of 3 leave no whole size for
// it.
inline constexpr const char* placeholder_not_divisible = "维度推导失败。数组元素个数不能被已知的维数整除。";
inline constexpr const char* count_changes = "重构后矩阵元素个数与重构前不相等。";
inline constexpr const char* too_large = "请求的数组超过允许的最大变量大小。";
inline constexpr const char* repmat_factors = "重复因子必须为整数行向量或是整数标量。";

// Classes.
inline constexpr const char* unsupported_class = "暂不支持这种数据类型。";
// Same wording as unsupported_class, but ending in an exclamation mark.
inline constexpr const char* unsupported_class_reshaping = "暂不支持这种数据类型！";
inline constexpr const char* sparse_output_nd = "不支持高维稀疏输出数组。";
inline constexpr const char* sparse_nd = "不支持高维稀疏矩阵。";
inline constexpr const char* sparse_nd_reshaping = "不支持高维稀疏矩阵！";
inline constexpr const char* flip_refused = "该函数不支持 %s 类型的输入。";
inline constexpr const char* rot90_refused = "rot90() 对类型 %s 还未实现。";

// Dimension orders and shifts.
inline constexpr const char* order_invalid = "维度顺序包含无效的索引！";
// permute raises this when the order has fewer entries than the array has dimensions; a longer
// order is allowed.
inline constexpr const char* order_too_short = "对于 N 维数组，维度顺序含有至少 N 个元素。";
inline constexpr const char* order_duplicate = "维度顺序不能包含重复的维度索引!";
inline constexpr const char* second_not_integer = "第二个参数必须是整数。";
inline constexpr const char* nan_inf_refused = "不允许使用 NaN 和 Inf。";
inline constexpr const char* dim_positive = "维度参数必须是处于索引范围内的正整数标量。";
inline constexpr const char* rot90_turns = "参数 2 必须是整数";
inline constexpr const char* circshift_k_vector = "第 2 个参数必须为有限整数向量，输入参数不能转化为整数。";
inline constexpr const char* circshift_k_empty = "偏移类型无效: 必须为有限实整数向量。";
inline constexpr const char* circshift_k_dim = "在 CIRCSHIFT(X,K,DIM) 中，K 和 DIM 必须为有限实整数标量。";

// repelem.
inline constexpr const char* repelem_vector = "使用两个输入时，第一个参数必须为向量。对矩阵采用三个输入项的语法。";
inline constexpr const char* repelem_factor = "复制因子必须为非负整数值标量或向量。";
inline constexpr const char* repelem_vector_length = "在 repelem(v, n) 中，n 必须是长度等于 v 的标量或向量。";
// For a 2-by-3 A, N2 has either one element or three.
inline constexpr const char* repelem_array_length = "在 repelem(A, N1, N2, ..., Nn) 中，Nj 必须是长度为 size(A, j) 的标量或向量。";

// sub2ind and ind2sub.
inline constexpr const char* subscripts_shape = "下标参量必须为标量或大小相同的数组。";
inline constexpr const char* input_unsupported = "该输入暂不支持。";
inline constexpr const char* size_two_elements = "大小向量必须包含至少 2 个元素。";
inline constexpr const char* subscript_range = "下标超出范围。";
// ind2sub uses this both for a size that fails conversion and for one that is too short or not a
// vector.
inline constexpr const char* size_real_vector = "大小向量必须为包含至少 2 个元素的实数向量。";
inline constexpr const char* index_real = "下标参数必须是实数。";
// ind2sub raises this only when a column size vector would have to be padded with ones for extra
// outputs.
inline constexpr const char* size_real_row = "返回多个输出时，大小向量必须为包含至少 2 个元素的实数行向量。";

} // namespace zenvol::shape_msg
