
// The blur's reach k (Blur Strength rounded up) and its normalised 1-D
// Gaussian weights by distance 0 to k. The window's 2-D weight is the product
// of two of them, so a pass along rows and one along columns make the window.
uniform int blurReach;
uniform float blurWeights[MAX_BLUR_REACH + 1];

