// The shared library's own translation unit: its code comes from the layers'
// object libraries, its resources are added by the build.
